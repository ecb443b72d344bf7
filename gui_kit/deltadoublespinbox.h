#pragma once

#include <QDoubleSpinBox>

// The floating-point twin of DeltaSpinBox, declared for fields that will need it; nothing
// creates one yet and it has no delta mode so far.
class DeltaDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT

public:
    explicit DeltaDoubleSpinBox(QWidget *parent = nullptr);

Q_SIGNALS:
    void valueStepped(double steps);
};
