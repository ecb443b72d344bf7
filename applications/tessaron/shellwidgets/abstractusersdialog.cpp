/*
 * Gives the user dialogs their table, their lookup of the current row and their permission check.
 * The constructor fills and shows the model but lays nothing out: a derived class does that itself
 * or through layOutWithActionRow. Table signals then arrive at the virtual selectionChanged and
 * activateUser, which work from the current row's id.
 */
#include "shellwidgets/abstractusersdialog.h"

#include "shellwidgets/enterpasswordwidget.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/usermodel.h"
#include "commands/undocontroller.h"
#include "commands/view/undotooltips.h"
#include "location/utilityconstants.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/objectaccess.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

AbstractUsersDialog::AbstractUsersDialog(QAbstractItemModel *model, QWidget *parent)
    : QDialog(parent, UtilityConstants::dialogWindowFlags()), m_context(Vesk::User::NoUserLevel), m_table(new QTableView(this))
{
    UndoController *undo = UndoController::instance();
    // Actions added to the dialog keep their shortcuts working here, even while it is modal and
    // blocks the main window.
    addAction(undo->undoAction());
    addAction(undo->redoAction());
    UndoToolTips::follow(undo->stack(), undo->undoAction(), undo->redoAction());

    m_table->setObjectName(QStringLiteral("usersTable"));
    m_table->setAccessibleName(tr("Users"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setShowGrid(false);
    // Tab leaves the table for the buttons; the arrows choose the user.
    m_table->setTabKeyNavigation(false);

    // The cast gives null for a null model or one of another type; the table then stays without a
    // model and the database number stays 0. Filling happens here, before a derived constructor
    // can connect to rowsInserted, so the first fill does not reach its slots.
    if (auto *users = qobject_cast<UserModel *>(model)) {
        users->populate();
        m_databaseNumber = users->databaseNumber();
        showModel(users);
    }
}

AbstractUsersDialog::~AbstractUsersDialog() = default;

bool AbstractUsersDialog::canManage(int userId) const
{
    if (userId < 0)
        return true;
    const Archive::ObjectPtr<Vesk::User> user =
        Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(userId), m_databaseNumber);
    // Smaller numbers are stronger levels: with m_context 1, users of level 1 and 2 pass and one
    // of level 0 is refused. This needs an access level in m_context, not a database number.
    return !user || m_context == Vesk::User::NoUserLevel || int(user->accessLevel()) >= m_context;
}

void AbstractUsersDialog::selectionChanged() {}

void AbstractUsersDialog::showModel(QAbstractItemModel *model)
{
    // Comes first because setModel gives the view a new selection model, the one the connection
    // below must listen to, and gives the header its section 0.
    m_table->setModel(model);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setHighlightSections(false);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &AbstractUsersDialog::selectionChanged);
    connect(m_table, &QAbstractItemView::doubleClicked, this, &AbstractUsersDialog::activateUser);
}

QPushButton *AbstractUsersDialog::layOutWithActionRow(const QString &actionText, const QString &actionTip,
                                                      const QString &cancelTip)
{
    auto *action = new QPushButton(actionText, this);
    action->setObjectName(QStringLiteral("actionButton"));
    action->setToolTip(actionTip);
    // Nothing here enables the button or connects its click; both are left to the caller.
    action->setEnabled(false);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setToolTip(cancelTip);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(action);
    buttons->addWidget(cancel);
    // Installs the dialog's layout, so a class that builds its own, as EditUsersDialog does, must
    // not call this as well.
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    return action;
}

QString AbstractUsersDialog::currentUserName() const
{
    const QModelIndex current = m_table->currentIndex();
    // The current cell may be in another column of the row, so the name is fetched from column 0.
    return current.isValid() ? current.sibling(current.row(), 0).data().toString() : QString();
}

bool AbstractUsersDialog::askCurrentUserPassword(const QByteArray &digest)
{
    // The password dialog takes a pointer it may write through, so it gets a copy, declared first
    // so that it outlives the dialog.
    QByteArray expected = digest;
    const std::unique_ptr<PasswordDialog> password(createPasswordDialog(&expected, EnterPasswordKind, this));
    // A wrong row chosen by one key too many must not look like a wrong password.
    if (auto *entry = qobject_cast<EnterPasswordWidget *>(password->passwordWidget()))
        entry->setUserName(currentUserName());
    return password->exec() == QDialog::Accepted;
}

int AbstractUsersDialog::currentUserId() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return -1;
    const QVariant id = current.data(UserModel::ObjectIdRole);
    // Callers must test for -1 before using the id, since canManage accepts negative ids.
    return id.isValid() ? int(id.toUInt()) : -1;
}

bool AbstractUsersDialog::hasCurrentRow() const
{
    return m_table->currentIndex().isValid();
}
