#pragma once

#include <QObject>

class QAbstractSpinBox;
class QLineEdit;

// Makes a click into a spin box that shows its special value text select that whole text, so
// that typing replaces it. Owned by the spin box.
class SpecialValueTextSelector : public QObject
{
public:
    explicit SpecialValueTextSelector(QAbstractSpinBox *spinBox);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractSpinBox *spinBox;
    QLineEdit *lineEdit = nullptr;
};
