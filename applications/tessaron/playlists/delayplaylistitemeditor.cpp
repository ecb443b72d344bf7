/*
 * Edits the delay of a Delay action through a single time field. refresh() carries the action's
 * value into the field, and onTimeChanged() carries a new time back by changing a copy of the
 * action and committing that.
 */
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
    connect(m_delayEdit, &NaturalTimeEditWidget::timeChanged, this, &DelayPlaylistItemEditor::onTimeChanged);
}

void DelayPlaylistItemEditor::focusEditor()
{
    m_delayEdit->setFocus(Qt::OtherFocusReason);
    m_delayEdit->selectAll();
}

void DelayPlaylistItemEditor::refresh()
{
    const auto *delay = dynamic_cast<const Vesk::DelayPlayAction *>(action());
    // Filling the field must not count as an edit: without the blocker timeChanged would reach
    // onTimeChanged() and commit the value just read. An action that is missing or of another kind
    // shows 0.
    const QSignalBlocker blocker(m_delayEdit);
    m_delayEdit->setTime(delay ? delay->delay() : 0);
}

void DelayPlaylistItemEditor::onTimeChanged(millisecs time)
{
    std::unique_ptr<Vesk::DelayPlayAction> edited = editedCopy<Vesk::DelayPlayAction>();
    if (!edited)
        return;
    // noTime marks a field without a time and must not be stored as a delay, so it becomes 0.
    edited->setDelay(time == noTime ? 0 : time);
    commitAction(*edited, false);
}

void DelayPlaylistItemEditor::retranslate()
{
    // The row shows its action's kind beside the field; a screen reader hears it from the field.
    m_delayEdit->setAccessibleName(QCoreApplication::translate("DelayPlaylistItemEditor", "Delay time"));
}
