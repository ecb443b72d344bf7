#pragma once

#include <QSpinBox>

// An integer spin box for fields that edit several objects at once. In delta mode the objects
// differ: the field is empty and every step is reported through valueStepped, for the owner to
// add to each object's own value.
class DeltaSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit DeltaSpinBox(QWidget *parent = nullptr);

    bool isDeltaMode() const;
    // The owner sets the real value before leaving delta mode. Emits no valueChanged.
    void setDeltaMode(bool on);

    void stepBy(int steps) override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void valueStepped(int steps);

protected:
    bool event(QEvent *event) override;
    StepEnabled stepEnabled() const override;
    QString textFromValue(int value) const override;

private:
    bool deltaMode = false;
    QString savedSuffix;
    mutable bool sizing = false;
};
