/*
 * Edits the level of an intensity action through a spin box. refresh() shows the action's level,
 * and onValueChanged() writes a new value into a copy of the action, which is then committed.
 */
#include "playlists/intensityplaylistitemeditor.h"

#include "gui_kit/boundedspinbox.h"
#include "model/intensityplayaction.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

IntensityPlaylistItemEditor::IntensityPlaylistItemEditor(QWidget *parent)
    : TranslatableWidget(parent), m_intensityEdit(new BoundedSpinBox(this))
{
    setObjectName(QStringLiteral("IntensityPlaylistItemEditor"));
    resize(150, 38);
    auto *hboxLayout = new QHBoxLayout(this);
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    m_intensityEdit->setObjectName(QStringLiteral("intensityEdit"));
    m_intensityEdit->setRange(0, 100);
    hboxLayout->addWidget(m_intensityEdit);
    hboxLayout->addStretch(1);
    setFocusProxy(m_intensityEdit);
    retranslate();
    // Connected last, so that setting the range and suffix above cannot reach onValueChanged()
    // during construction.
    connect(m_intensityEdit, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &IntensityPlaylistItemEditor::onValueChanged);
}

void IntensityPlaylistItemEditor::retranslate()
{
    m_intensityEdit->setSuffix(QCoreApplication::translate("IntensityPlaylistItemEditor", "%"));
    m_intensityEdit->setAccessibleName(QCoreApplication::translate("IntensityPlaylistItemEditor", "Intensity"));
}

void IntensityPlaylistItemEditor::focusEditor()
{
    m_intensityEdit->setFocus(Qt::OtherFocusReason);
    m_intensityEdit->selectAll();
}

void IntensityPlaylistItemEditor::refresh()
{
    const auto *intensity = dynamic_cast<const Vesk::IntensityPlayAction *>(action());
    const quint32 level = intensity ? intensity->level() : 0;
    // Blocks valueChanged, which would otherwise commit the shown value as an edit.
    const QSignalBlocker blocker(m_intensityEdit);
    // The unsigned level is checked before the cast to int. A level of 80 shows as 80, while 250
    // shows as 0 and not as the maximum; the action itself keeps its 250 until the user edits it.
    m_intensityEdit->setValue(level <= 100 ? int(level) : 0);
}

void IntensityPlaylistItemEditor::onValueChanged(int value)
{
    std::unique_ptr<Vesk::IntensityPlayAction> edited = editedCopy<Vesk::IntensityPlayAction>();
    if (!edited)
        return;
    edited->setLevel(quint32(value));
    commitAction(*edited, false);
}
