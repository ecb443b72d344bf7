/*
 * Shows the users of database 0 and opens further dialogs to create, edit, delete or promote them.
 * Changes come back through the model's row signals, which choose the page and make an inserted
 * row current; selectionChanged then sets the buttons. The nested dialogs run their own event
 * loops, in which the location may close, so the slots test m_locationGone on entry and again
 * before they act on a dialog's answer.
 */
#include "shellwidgets/editusersdialog.h"

#include "commands/deleteusercommand.h"
#include "commands/undocontroller.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/promoteusersdialog.h"
#include "shellwidgets/usersettingsdialog.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "utils/messageprompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

// These are indexes into m_pages and must follow the order of its addWidget calls.
enum Page { NoUsersPage = 0, TablePage = 1 };
// The values follow the order of the button texts given to MessagePrompt::choice.
enum AdminChoice { CreateNew = 0, PromoteExisting = 1 };

qint32 userCount()
{
    return Archive::objectCount(Vesk::ShowArray::User, 0);
}

} // namespace

EditUsersDialog::EditUsersDialog(QAbstractItemModel *model, int loggedInLevel, QWidget *parent)
    : AbstractUsersDialog(model, parent), m_model(model)
{
    // The base starts with NoUserLevel, with which canManage lets everyone through, so the real
    // level must be set before any row can be chosen.
    m_context = loggedInLevel;
    if (m_model) {
        connect(m_model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
            // Covers new users and those brought back by undo; when several rows arrive at once,
            // the first becomes current.
            table()->setCurrentIndex(m_model->index(first, 0));
        });
        // Undo and redo work while the dialog is open, so the users come and go under it.
        connect(m_model, &QAbstractItemModel::rowsInserted, this, &EditUsersDialog::showPageByUserCount);
        connect(m_model, &QAbstractItemModel::rowsRemoved, this, &EditUsersDialog::showPageByUserCount);
        // The model is filled before this; a reset means its location closed.
        connect(m_model, &QAbstractItemModel::modelReset, this, &EditUsersDialog::locationGone);
    }
    setWindowTitle(tr("Edit Users"));
    auto *label = new QLabel(tr("Create and edit users for current project."), this);

    m_editButton = new QPushButton(tr("Edit..."), this);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_editButton->setToolTip(tr("Edit user"));
    m_editButton->hide();
    m_newButton = new QPushButton(tr("New..."), this);
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_newButton->setToolTip(tr("Add new user"));
    m_deleteButton = new QPushButton(tr("Delete"), this);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setToolTip(tr("Delete selected user"));
    m_deleteButton->setEnabled(false);
    connect(m_newButton, &QPushButton::clicked, this, &EditUsersDialog::newUser);
    connect(m_editButton, &QPushButton::clicked, this, &EditUsersDialog::editUser);
    connect(m_deleteButton, &QPushButton::clicked, this, &EditUsersDialog::deleteUser);

    m_pages = new QStackedWidget(this);
    auto *noUsers = new QWidget(m_pages);
    auto *noUsersLayout = new QVBoxLayout(noUsers);
    auto *noUsersLabel = new QLabel(tr("No users available"), noUsers);
    noUsersLabel->setAlignment(Qt::AlignCenter);
    noUsersLayout->addWidget(noUsersLabel);
    noUsersLayout->addStretch();
    m_pages->addWidget(noUsers);
    // The stack becomes the table's parent here; table() goes on returning it.
    m_pages->addWidget(table());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_editButton);
    buttons->addWidget(m_deleteButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    // Tab goes from the table through the buttons as they show.
    setTabOrder(table(), m_newButton);
    setTabOrder(m_newButton, m_editButton);
    setTabOrder(m_editButton, m_deleteButton);
    // The model was filled before the signals were connected, so the starting page has to be
    // chosen by hand.
    showPageByUserCount();
}

EditUsersDialog::~EditUsersDialog() = default;

void EditUsersDialog::newUser()
{
    if (m_locationGone)
        return;
    // The second argument is true for the first user of a location, as it is in replaceOnlyAdmin,
    // where an Admin is needed.
    UserSettingsDialog dialog(-1, userCount() == 0, m_context, this);
    dialog.exec();
    showPageByUserCount();
}

void EditUsersDialog::editUser()
{
    const int id = currentUserId();
    // The level is checked here too because a double-click arrives through activateUser, whatever
    // the state of the Edit button.
    if (m_locationGone || id < 0 || !canManage(id))
        return;
    UserSettingsDialog dialog(id, false, m_context, this);
    dialog.exec();
}

void EditUsersDialog::deleteUser()
{
    // Kept for the whole deletion: creating a replacement Admin makes the new row current, and
    // asking again later would name the wrong user.
    const int id = currentUserId();
    if (m_locationGone || id < 0 || !canManage(id))
        return;
    const Archive::ObjectPtr<Vesk::User> user = Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(id), 0);
    // A user without a stored password is not asked for one.
    if (user && !user->passwordHash().isEmpty()) {
        if (!askCurrentUserPassword(user->passwordHash()) || m_locationGone)
            return;
    }
    // Only the last Admin among several users needs a successor. With one Admin and two others,
    // deleting the Admin asks; with two Admins, or when the Admin is the sole user, the deletion
    // goes straight on.
    if (user && user->accessLevel() == Vesk::User::Admin && userCount() > 1
        && VeskOperations::adminUserCount(0) == 1 && !replaceOnlyAdmin(id))
        return;
    UndoController::instance()->pushIfExecutable(new DeleteUserCommand(qint32(id)));
    selectionChanged();
    showPageByUserCount();
}

bool EditUsersDialog::replaceOnlyAdmin(int adminId)
{
    const int choice = MessagePrompt::choice(
        nullptr, QString(),
        tr("Location must have an admin user. Either add a new admin user or promote an existing user to admin."),
        {tr("Create New"), tr("Promote Existing")});
    if (m_locationGone)
        return false;
    if (choice == CreateNew) {
        // The old Admin still counts at this point, so a successor makes the count 2; a count of 1
        // means none was added.
        UserSettingsDialog dialog(-1, true, m_context, this);
        // The array may have been full, so an accepted dialog need not have added the Admin.
        return dialog.exec() == QDialog::Accepted && !m_locationGone && VeskOperations::adminUserCount(0) > 1;
    }
    if (choice == PromoteExisting) {
        PromoteUsersDialog dialog(m_model, adminId, this);
        dialog.exec();
        // A promotion can change a level without moving the current row, in which case
        // currentChanged would not refresh the buttons.
        selectionChanged();
        showPageByUserCount();
    }
    // Reached after the promotion dialog, whatever its outcome, and for any other answer, so
    // deleteUser pushes no command of its own. In the promotion case the old Admin's removal
    // belongs to that dialog, which is why it is given adminId.
    return false;
}

void EditUsersDialog::locationGone()
{
    // A dialog left open would change the users of whichever location comes next, whose ids
    // may be the same.
    m_locationGone = true;
    // The flag is set before this loop because each reject ends a nested exec, and the slot
    // waiting on it must find the flag when it resumes. The nested dialogs are found as direct
    // children, so they have to be created with this dialog as parent.
    for (QDialog *dialog : findChildren<QDialog *>(QString(), Qt::FindDirectChildrenOnly))
        dialog->reject();
    reject();
}

void EditUsersDialog::activateUser()
{
    editUser();
}

void EditUsersDialog::selectionChanged()
{
    const int id = currentUserId();
    const bool valid = hasCurrentRow();
    m_editButton->setVisible(valid);
    // For a user with a stronger level than the logged-in one, the button shows but stays
    // disabled.
    m_editButton->setEnabled(valid && canManage(id));
    m_deleteButton->setEnabled(valid && canManage(id));
}

void EditUsersDialog::showPageByUserCount()
{
    // Counts in the archive, not in the model's rows.
    m_pages->setCurrentIndex(userCount() > 0 ? TablePage : NoUsersPage);
}
