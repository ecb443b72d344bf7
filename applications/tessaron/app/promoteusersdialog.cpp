/*
 * Asks which user becomes admin when an admin is to be deleted, and does both through one undo
 * command. The list is the caller's model behind a filter; the button and a row activation both
 * lead to promoteUser.
 */
#include "promoteusersdialog.h"

#include "deleteandpromoteusercommand.h"
#include "filteridusermodel.h"
#include "undocontroller.h"
#include "usermodel.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// The base starts without a model, because the filter takes this dialog as its parent and can only
// be made in the body; showModel supplies it there.
PromoteUsersDialog::PromoteUsersDialog(QAbstractItemModel *model, int deletedAdminId, QWidget *parent)
    : AbstractUsersDialog(nullptr, parent), m_deletedAdminId(deletedAdminId)
{
    setWindowTitle(tr("Promote User to Admin"));
    // For any other kind of model the cast gives null, and the database number is not set here.
    if (auto *users = qobject_cast<UserModel *>(model)) {
        users->populate();
        m_databaseNumber = users->databaseNumber();
    }
    // Built with the id of the admin being deleted, who must not be offered as the replacement.
    auto *others = new FilterIdUserModel(deletedAdminId, this);
    others->setSourceModel(model);
    showModel(others);

    m_promoteButton = new QPushButton(tr("Promote"), this);
    m_promoteButton->setObjectName(QStringLiteral("promoteButton"));
    m_promoteButton->setToolTip(tr("Promote user to admin"));
    m_promoteButton->setEnabled(false);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(tr("Cancel and cancel delete"));
    connect(m_promoteButton, &QPushButton::clicked, this, &PromoteUsersDialog::promoteUser);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_promoteButton);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(table());
    layout->addLayout(buttons);
}

PromoteUsersDialog::~PromoteUsersDialog() = default;

void PromoteUsersDialog::promoteUser()
{
    const int id = currentUserId();
    if (id < 0)
        return;
    // Carries both ids, so deletion and promotion form one step. Accepted means that the command
    // was handed over; the result of the push is not looked at here.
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
