/*
 * Offers the users of the caller's model through a filter built on the deleted Admin's id, and
 * turns the chosen one into a single delete-and-promote command. The button and the activation of
 * a row both end in promoteUser(), which pushes the command on the undo stack and accepts the
 * dialog.
 */
#include "shellwidgets/promoteusersdialog.h"

#include "commands/deleteandpromoteusercommand.h"
#include "commands/undocontroller.h"
#include "shellwidgets/filteridusermodel.h"
#include "shellwidgets/usermodel.h"

#include <QPushButton>

PromoteUsersDialog::PromoteUsersDialog(QAbstractItemModel *model, int deletedAdminId, QWidget *parent)
    : AbstractUsersDialog(nullptr, parent), m_deletedAdminId(deletedAdminId)
{
    setWindowTitle(tr("Promote User to Admin"));
    // A model of another class is shown as it is, neither populated nor asked for its database
    // number.
    if (auto *users = qobject_cast<UserModel *>(model)) {
        users->populate();
        m_databaseNumber = users->databaseNumber();
    }
    auto *others = new FilterIdUserModel(deletedAdminId, this);
    others->setSourceModel(model);
    showModel(others);

    m_promoteButton = layOutWithActionRow(tr("Promote"), tr("Promote user to admin"), tr("Cancel and cancel delete"));
    m_promoteButton->setObjectName(QStringLiteral("promoteButton"));
    connect(m_promoteButton, &QPushButton::clicked, this, &PromoteUsersDialog::promoteUser);
}

PromoteUsersDialog::~PromoteUsersDialog() = default;

void PromoteUsersDialog::promoteUser()
{
    const int id = currentUserId();
    // A negative id leaves the dialog open with nothing pushed.
    if (id < 0)
        return;
    UndoController::instance()->pushIfExecutable(new DeleteAndPromoteUserCommand(qint32(m_deletedAdminId), qint32(id)));
    accept();
}

void PromoteUsersDialog::activateUser()
{
    promoteUser();
}

void PromoteUsersDialog::selectionChanged()
{
    m_promoteButton->setEnabled(hasCurrentRow());
}
