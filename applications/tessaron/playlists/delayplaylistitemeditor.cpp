#include "playlists/delayplaylistitemeditor.h"

#include "gui_kit/naturaltimeeditwidget.h"
#include "model/delayplayaction.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>

DelayPlaylistItemEditor::DelayPlaylistItemEditor(QWidget *parent)
    : TranslatableWidget(parent), m_delayEdit(new NaturalTimeEditWidget(this))
{
    setObjectName(QStringLiteral("DelayPlaylistItemEditor"));
    resize(250, 38);
    auto *hboxLayout = new QHBoxLayout(this);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_delayEdit->setObjectName(QStringLiteral("delayEdit"));
    m_delayEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hboxLayout->addWidget(m_delayEdit);
    hboxLayout->addStretch(1);
    setFocusProxy(m_delayEdit);
    retranslate();
    connect(m_delayEdit, &QLineEdit::textChanged, this, &DelayPlaylistItemEditor::onTextChanged);
}

void DelayPlaylistItemEditor::focusEditor()
{
    m_delayEdit->setFocus(Qt::OtherFocusReason);
    m_delayEdit->selectAll();
}

void DelayPlaylistItemEditor::refresh()
{
    const auto *delay = dynamic_cast<const Vesk::DelayPlayAction *>(action());
    const millisecs time = delay ? delay->delay() : 0;
    // The edit the user is typing comes back before the field knows it is being edited; writing
    // the display form then would rewrite the text under the cursor.
    if (m_delayEdit->isModified() && typedTime() == time)
        return;
    const QSignalBlocker blocker(m_delayEdit);
    m_delayEdit->setTime(time);
}

millisecs DelayPlaylistItemEditor::typedTime() const
{
    // The field's own time follows typing only after textChanged; its validator has read the
    // text already and keeps the last acceptable value.
    const auto *validator = qobject_cast<const NaturalTimeValidator *>(m_delayEdit->validator());
    return validator && m_delayEdit->isModified() ? validator->time() : m_delayEdit->time();
}

void DelayPlaylistItemEditor::onTextChanged()
{
    std::unique_ptr<Vesk::DelayPlayAction> edited = editedCopy<Vesk::DelayPlayAction>();
    if (!edited)
        return;
    const millisecs time = typedTime();
    edited->setDelay(time == noTime ? 0 : time);
    commitAction(*edited, false);
}

void DelayPlaylistItemEditor::retranslate()
{
    // The row shows its action's kind beside the field; a screen reader hears it from the field.
    m_delayEdit->setAccessibleName(QCoreApplication::translate("DelayPlaylistItemEditor", "Delay time"));
}
