/*
 * Hands the parent to QDoubleSpinBox, whose behaviour it keeps unchanged.
 */
#include "gui_kit/deltadoublespinbox.h"

DeltaDoubleSpinBox::DeltaDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}
