#pragma once

#include "shellwidgets/abstractusersdialog.h"

class QPushButton;
class QStackedWidget;

// "Edit Users": lists the users of the open location and creates, edits and deletes them
// within the logged-in access level. The last Admin of a location with other users goes only
// once another Admin exists or together with the promotion of another user.
class EditUsersDialog : public AbstractUsersDialog
{
    Q_OBJECT

public:
    // model: the application's UserModel of the open location; loggedInLevel its logged-in
    // access level, Vesk::User::NoUserLevel for nobody.
    EditUsersDialog(QAbstractItemModel *model, int loggedInLevel, QWidget *parent = nullptr);
    ~EditUsersDialog() override;

    QPushButton *newButton() const { return m_newButton; }
    QPushButton *editButton() const { return m_editButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QStackedWidget *pages() const { return m_pages; }

public Q_SLOTS:
    void newUser();
    void editUser();
    void deleteUser();

protected Q_SLOTS:
    void activateUser() override;
    void selectionChanged() override;

private:
    void showPageByUserCount();
    // The choice offered before the only Admin of several users goes; true to go on deleting.
    bool replaceOnlyAdmin(int adminId);
    // The location the dialog was opened for closed (another may have taken its place).
    void locationGone();

    QAbstractItemModel *m_model;
    QPushButton *m_newButton;
    QPushButton *m_editButton;
    QPushButton *m_deleteButton;
    QStackedWidget *m_pages;
    // Set once the listed users are gone with their location; nothing is changed after that.
    bool m_locationGone = false;
};
