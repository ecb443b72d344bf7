#pragma once

#include "shellwidgets/abstractusersdialog.h"

class LoginTarget;
class QPushButton;

// Asks who is at the computer when a location with users opens: "Login..." (or a double-click)
// logs in as the current row's user, after its password when it has one; Cancel, Escape and
// the close button decline, and the location is not opened.
class LoginUsersDialog : public AbstractUsersDialog
{
    Q_OBJECT

public:
    LoginUsersDialog(QAbstractItemModel *model, int databaseNumber, LoginTarget &target, QWidget *parent = nullptr);
    ~LoginUsersDialog() override;

    // The login of a location being opened: true without a dialog when its users array is
    // empty (nobody is logged in then); otherwise runs the dialog on a model of its own over
    // parent and answers whether someone logged in.
    static bool login(int databaseNumber, LoginTarget &target, QWidget *parent);

public Q_SLOTS:
    void loginUser();

protected Q_SLOTS:
    void activateUser() override;
    void selectionChanged() override;

private:
    LoginTarget &m_target;
    QPushButton *m_loginButton;
};
