#pragma once

#include <QDialog>

class AbstractPasswordWidget;
class QComboBox;
class QLineEdit;
class QPushButton;

// Creates a user (userId -1) or edits one of the open location. The access levels offered
// stop at the logged-in level; the first user of a location is forced to be an Admin, and the
// only Admin keeps its level. "Add" / "Update" pushes one command on the main undo stack.
class UserSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // loggedInLevel: the logged-in user's access level, Vesk::User::NoUserLevel for nobody.
    UserSettingsDialog(int userId, bool forceAdmin, int loggedInLevel, QWidget *parent = nullptr);
    ~UserSettingsDialog() override;

    int userId() const { return m_userId; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QComboBox *accessLevelBox() const { return m_accessLevel; }
    AbstractPasswordWidget *passwordWidget() const { return m_passwordWidget; }
    QPushButton *changePasswordButton() const { return m_changePassword; }
    QPushButton *confirmButton() const { return m_confirm; }

public Q_SLOTS:
    void apply();

private:
    void fillAccessLevels(int loggedInLevel);
    void selectLevel(int level);

    int m_userId;
    QLineEdit *m_nameEdit;
    QComboBox *m_accessLevel;
    AbstractPasswordWidget *m_passwordWidget = nullptr;
    QPushButton *m_changePassword;
    QPushButton *m_confirm;
    QPushButton *m_cancel;
};
