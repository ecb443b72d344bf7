#pragma once

#include <QDialog>

class QAbstractItemModel;
class QModelIndex;
class QPushButton;
class QTableView;

// Base of the dialogs that list users in a table: a row is acted on by double-click
// (activateUser), and a change of the current row refreshes the buttons (selectionChanged).
// The context value is the logged-in access level in the Edit Users dialog and the database
// number in the login. The dialogs never write users themselves: changes are commands on the
// main undo stack, whose undo and redo shortcuts work while a dialog is open.
class AbstractUsersDialog : public QDialog
{
    Q_OBJECT

public:
    // model, when given, must be a UserModel; it is filled and stays its owner's.
    explicit AbstractUsersDialog(QAbstractItemModel *model, QWidget *parent = nullptr);
    ~AbstractUsersDialog() override;

    QTableView *table() const { return m_table; }

    // Whether the logged-in level (the context value) may edit or delete the user: a user
    // that is not there, nobody logged in, or a level not stronger than the logged-in one.
    bool canManage(int userId) const;

protected Q_SLOTS:
    virtual void activateUser() = 0;
    virtual void selectionChanged();

protected:
    // Puts model on the table and configures the table for it.
    void showModel(QAbstractItemModel *model);
    // Lays out the table above a row of an action button and "Cancel" (which rejects) after a
    // stretch; returns the action button, disabled until a row is current.
    QPushButton *layOutWithActionRow(const QString &actionText, const QString &actionTip, const QString &cancelTip);
    // The current row's user id, -1 when no row is current.
    int currentUserId() const;
    // The current row's user as the table shows it; empty without one.
    QString currentUserName() const;
    // Asks for the password of the current row's user, naming that user; true when it was given.
    bool askCurrentUserPassword(const QByteArray &digest);
    bool hasCurrentRow() const;

    int m_context;
    // The database whose users are listed.
    int m_databaseNumber = 0;

private:
    QTableView *m_table;
};
