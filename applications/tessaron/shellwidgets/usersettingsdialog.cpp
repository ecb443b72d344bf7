/*
 * Shows one form for two jobs, adding a user or editing one, and decides which by whether the user
 * id is found. The constructor picks the password widget, the offered levels and the button texts
 * to match; apply looks the user up again, reads the form and pushes a create or an edit command.
 * Whether the password widget is hidden carries meaning between the two: hidden, the password is
 * neither checked nor changed.
 */
#include "shellwidgets/usersettingsdialog.h"

#include "commands/createusercommand.h"
#include "commands/editusercommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/taborder.h"
#include "location/utilityconstants.h"
#include "model/displaynames.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "model/user.h"
#include "shellwidgets/changepasswordwidget.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/newpasswordwidget.h"

#include "archive/objectaccess.h"


#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Gives null for a negative id, the mark of a new user, without turning it into an object id.
// Database 0 is the one searched, as it is for the Admin count in the constructor.
Archive::ObjectPtr<Vesk::User> findUser(int userId)
{
    if (userId < 0)
        return Archive::ObjectPtr<Vesk::User>();
    return Archive::findObject(Vesk::ShowArray::User, Archive::ObjectId(userId), 0);
}

} // namespace

UserSettingsDialog::UserSettingsDialog(int userId, bool forceAdmin, int loggedInLevel, QWidget *parent)
    : QDialog(parent, UtilityConstants::dialogWindowFlags()), m_userId(userId)
{
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_accessLevel = new QComboBox(this);
    m_accessLevel->setObjectName(QStringLiteral("accessLevelBox"));
    // The levels must be in the box before selectLevel is called below, since it can select only
    // what is offered.
    fillAccessLevels(loggedInLevel);

    m_changePassword = new QPushButton(tr("Change password"), this);
    m_changePassword->setObjectName(QStringLiteral("changePasswordButton"));
    m_confirm = new QPushButton(this);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setDefault(true);
    m_cancel = new QPushButton(tr("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_confirm, &QPushButton::clicked, this, &UserSettingsDialog::apply);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::close);

    const Archive::ObjectPtr<Vesk::User> user = findUser(userId);
    if (!user) {
        // An id that finds no user ends up here too, so the member is reset and userId() agrees
        // with the form shown.
        m_userId = -1;
        setWindowTitle(tr("New User"));
        m_confirm->setText(tr("Add"));
        m_passwordWidget = new NewPasswordWidget(this);
        m_changePassword->hide();
        if (forceAdmin) {
            selectLevel(Vesk::User::Admin);
            m_accessLevel->setEnabled(false);
        } else {
            selectLevel(Vesk::User::Override);
        }
        // A placeholder is not text: if the user types no name, apply passes an empty one to the
        // command.
        m_nameEdit->setPlaceholderText(Vesk::defaultUserName(VeskOperations::peekUserNumber()));
    } else {
        setWindowTitle(tr("Edit User"));
        m_confirm->setText(tr("Update"));
        // A user with a password gets the change form, hidden until the button asks for it. A user
        // without one gets the new-password form at once, and the button has no use.
        if (!user->passwordHash().isEmpty()) {
            m_passwordWidget = new ChangePasswordWidget(this);
            m_passwordWidget->hide();
        } else {
            m_passwordWidget = new NewPasswordWidget(this);
            m_changePassword->hide();
        }
        // A name from a file may be longer than an edit takes by default; cut here, it would be
        // stored cut by an edit of the level or password alone.
        m_nameEdit->setMaxLength(std::max(m_nameEdit->maxLength(), int(user->name().size())));
        m_nameEdit->setText(user->name());
        // An unknown level (a spoilt file) is offered as the weakest, never as the first item.
        const int level = int(user->accessLevel());
        selectLevel(VeskOperations::isAccessLevel(level) ? level : int(Vesk::User::Override));
        // With two Admins the count is 2 and the level may be changed; with this one alone the box
        // is locked, so the location keeps an Admin.
        const bool onlyAdmin = user->accessLevel() == Vesk::User::Admin && VeskOperations::adminUserCount(0) == 1;
        m_accessLevel->setEnabled(!onlyAdmin);
    }
    // Showing the widget also makes apply validate it from now on.
    connect(m_changePassword, &QPushButton::pressed, this, [this] {
        m_passwordWidget->show();
        m_changePassword->hide();
    });

    auto *grid = new QGridLayout;
    auto *nameLabel = new QLabel(tr("Username"), this);
    nameLabel->setBuddy(m_nameEdit);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_nameEdit, 0, 1);
    auto *levelLabel = new QLabel(tr("Access level"), this);
    levelLabel->setBuddy(m_accessLevel);
    grid->addWidget(levelLabel, 1, 0);
    grid->addWidget(m_accessLevel, 1, 1);
    grid->setRowStretch(3, 1);
    auto *password = new QVBoxLayout;
    password->setContentsMargins(0, 0, 0, 0);
    password->addWidget(m_changePassword);
    password->addWidget(m_passwordWidget);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(password);
    layout->addLayout(buttons);

    // The password widget is made after the buttons; Tab still walks the form top to bottom,
    // and from Cancel back to the name.
    setTabOrderOf(this, {m_nameEdit, m_accessLevel, m_changePassword, m_passwordWidget, m_confirm, m_cancel});
}

UserSettingsDialog::~UserSettingsDialog() = default;

// A smaller number is a stronger level. Logged in at Schedule (1), Admin (0) fails the comparison
// while Schedule (1) and Override (2) are added. NoUserLevel is tested apart because, at 255, it
// would otherwise let none of the three through.
void UserSettingsDialog::fillAccessLevels(int loggedInLevel)
{
    // A user may hand out its own level and the weaker ones.
    for (const int level : {int(Vesk::User::Admin), int(Vesk::User::Schedule), int(Vesk::User::Override)}) {
        if (loggedInLevel == Vesk::User::NoUserLevel || level >= loggedInLevel)
            m_accessLevel->addItem(VeskOperations::accessLevelName(level), level);
    }
    // A logged-in level beyond the known ones, such as 7, adds nothing above; Override then keeps
    // the box from being empty, so apply has a level to read.
    if (m_accessLevel->count() == 0)
        m_accessLevel->addItem(VeskOperations::accessLevelName(Vesk::User::Override), int(Vesk::User::Override));
    if (loggedInLevel == Vesk::User::Override)
        m_accessLevel->setEnabled(false);
}

// Searches by item data because the position depends on the levels offered: Override is at index 2
// for an Admin, at 1 for a Schedule user and at 0 for an Override user.
void UserSettingsDialog::selectLevel(int level)
{
    const int index = m_accessLevel->findData(level);
    if (index >= 0)
        m_accessLevel->setCurrentIndex(index);
}

void UserSettingsDialog::apply()
{
    const int level = m_accessLevel->currentData().toInt();
    const Archive::ObjectPtr<Vesk::User> user = findUser(m_userId);
    ArchiveCommand *command = nullptr;
    if (!user) {
        QByteArray digest;
        // isVisibleTo asks whether the widget was hidden within the dialog, whatever the state of
        // the dialog itself. A password that fails validation leaves the form open, with no
        // command made.
        if (m_passwordWidget->isVisibleTo(this) && !m_passwordWidget->validate(digest))
            return;
        command = new CreateUserCommand(m_nameEdit->text(), level, digest);
    } else {
        // Left unset, it says that the password was not touched, which an empty digest could not
        // express.
        std::optional<QByteArray> digest;
        if (m_passwordWidget->isVisibleTo(this)) {
            // Goes in holding the stored hash and is read back after validate has accepted the
            // entry.
            QByteArray changed = user->passwordHash();
            if (!m_passwordWidget->validate(changed))
                return;
            digest = changed;
        }
        command = new EditUserCommand(qint32(m_userId), m_nameEdit->text(), level, digest);
    }
    // Name, level and password travel in one command, so a single undo takes them back together.
    UndoController::instance()->pushIfExecutable(command);
    accept();
}
