#pragma once

#include "shellwidgets/abstractpasswordwidget.h"

// A new password typed twice.
class NewPasswordWidget : public AbstractPasswordWidget
{
    Q_OBJECT

public:
    explicit NewPasswordWidget(QWidget *parent = nullptr);
    ~NewPasswordWidget() override;

    // When both entries agree (also both empty), digest becomes the entry's digest and the
    // answer is true; otherwise "Passwords do not match" and digest is left alone.
    bool validate(QByteArray &digest) override;

private:
    QLineEdit *m_entry;
    QLineEdit *m_confirmation;
    QLabel *m_error;
};
