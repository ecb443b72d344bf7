#pragma once

#include "shellwidgets/abstractpasswordwidget.h"

// One entry whose digest must be the given one.
class EnterPasswordWidget : public AbstractPasswordWidget
{
    Q_OBJECT

public:
    explicit EnterPasswordWidget(QWidget *parent = nullptr);
    ~EnterPasswordWidget() override;

    // True when the entry's digest equals digest; otherwise "Incorrect password entered".
    bool validate(QByteArray &digest) override;
    // The entry's caption names whose password it asks for.
    void setUserName(const QString &name);

private:
    QLineEdit *m_entry;
    QLabel *m_error;
};
