/*
 * Turns the two size fields into one undoable command. A click on the button and a plain Return or
 * Enter both lead to createPanorama(), which stops at the first refused field and otherwise hands
 * the command to the undo controller. The popover closes only if the push succeeds, so the typed
 * size survives a failure.
 */
#include "panorama/newpanoramawidget.h"

#include "commands/createpanoramacommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/popover.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Panoramas keep the commands' size limit.
constexpr int MaximumSide = 16384;

} // namespace

NewPanoramaWidget::NewPanoramaWidget(QWidget *parent) : TranslatableWidget(parent)
{
    widthSpinBox->setRange(0, MaximumSide);
    widthSpinBox->setValue(1920);
    heightSpinBox->setRange(0, MaximumSide);
    heightSpinBox->setValue(1080);
    connect(addPanoramaButton, &QPushButton::clicked, this, &NewPanoramaWidget::createPanorama);
}

void NewPanoramaWidget::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad arrives with KeypadModifier set, so a test for NoModifier alone
    // would miss it.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && plain) {
        createPanorama();
        return;
    }
    TranslatableWidget::keyPressEvent(event);
}

void NewPanoramaWidget::createPanorama()
{
    // A refused size stays in its field with its reason: no panorama of the size it replaced.
    for (QSpinBox *side : {widthSpinBox, heightSpinBox}) {
        if (!FieldRefusal::reason(side).isEmpty()) {
            side->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (UndoController::instance()->pushIfExecutable(
            new CreatePanoramaCommand(QSize(widthSpinBox->value(), heightSpinBox->value()))))
        Popover::closePopoversUpTo(this);
}
