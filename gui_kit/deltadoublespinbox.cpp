#include "deltadoublespinbox.h"

DeltaDoubleSpinBox::DeltaDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}
