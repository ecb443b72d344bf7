#pragma once

#include "shellwidgets/abstractusersdialog.h"

class QPushButton;

// Chooses the user who becomes an Admin in place of the Admin being deleted; "Promote" deletes
// that Admin and promotes the user in one undoable command.
class PromoteUsersDialog : public AbstractUsersDialog
{
    Q_OBJECT

public:
    // model: a UserModel of the open location, left to its owner.
    PromoteUsersDialog(QAbstractItemModel *model, int deletedAdminId, QWidget *parent = nullptr);
    ~PromoteUsersDialog() override;

    QPushButton *promoteButton() const { return m_promoteButton; }

public Q_SLOTS:
    void promoteUser();

protected Q_SLOTS:
    void activateUser() override;
    void selectionChanged() override;

private:
    int m_deletedAdminId;
    QPushButton *m_promoteButton;
};
