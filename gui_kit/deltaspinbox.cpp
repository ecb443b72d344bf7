#include "gui_kit/deltaspinbox.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <climits>

DeltaSpinBox::DeltaSpinBox(QWidget *parent) : BoundedSpinBox(parent) {}

bool DeltaSpinBox::isDeltaMode() const
{
    return deltaMode;
}

void DeltaSpinBox::setDeltaMode(bool on)
{
    if (on == deltaMode)
        return;
    const bool wasBlocked = blockSignals(true);
    deltaMode = on;
    if (on) {
        savedSuffix = suffix();
        setSuffix(QString());
        setValue(INT_MAX);
        lineEdit()->clear();
    } else {
        setSuffix(savedSuffix);
        savedSuffix.clear();
        lineEdit()->setText(text());
    }
    blockSignals(wasBlocked);
}

bool DeltaSpinBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            // The text's own undo would hide the application's; what was typed is committed first so
            // that Undo takes back exactly that.
            if (!deltaMode)
                interpretText();
            event->ignore();
            return false;
        }
    }
    return BoundedSpinBox::event(event);
}

void DeltaSpinBox::stepBy(int steps)
{
    if (deltaMode)
        Q_EMIT valueStepped(steps);
    else
        BoundedSpinBox::stepBy(steps);
}

QSize DeltaSpinBox::sizeHint() const
{
    // The hint measures the range's texts, which delta mode would otherwise leave empty.
    sizing = true;
    const QSize hint = BoundedSpinBox::sizeHint();
    sizing = false;
    return hint;
}

QAbstractSpinBox::StepEnabled DeltaSpinBox::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QString DeltaSpinBox::textFromValue(int value) const
{
    if (deltaMode && !sizing)
        return QString();
    return BoundedSpinBox::textFromValue(value);
}
