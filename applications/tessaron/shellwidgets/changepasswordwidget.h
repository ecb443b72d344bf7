#pragma once

#include "shellwidgets/abstractpasswordwidget.h"

// The old password, then a new one typed twice.
class ChangePasswordWidget : public AbstractPasswordWidget
{
    Q_OBJECT

public:
    explicit ChangePasswordWidget(QWidget *parent = nullptr);
    ~ChangePasswordWidget() override;

    // The old entry's digest must equal digest ("Incorrect password entered"), then the new
    // entries must agree ("New passwords do not match"); then digest becomes the new entry's
    // digest and the answer is true. On a mistake digest is left alone.
    bool validate(QByteArray &digest) override;

private:
    QLineEdit *m_oldEntry;
    QLabel *m_oldError;
    QLineEdit *m_newEntry;
    QLineEdit *m_confirmation;
    QLabel *m_newError;
};
