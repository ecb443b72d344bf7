/*
 * Drives the dialogs for editing, logging in, promoting and setting up users, and the password
 * dialogs between them, and checks their widgets, the users array and the undo stack. Opening a
 * modal dialog does not return until it closes, so a test hands onNextModal() a handler before the
 * click that opens the dialog, and nests a further handler where one dialog leads to another. The
 * tests start from a location without users and add their own; the number of commands on the
 * shared undo stack tells whether a dialog changed anything.
 */
#include "commands/undocontroller.h"
#include "model/passworddigest.h"
#include "model/user.h"
#include "shellwidgets/editusersdialog.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/loginusersdialog.h"
#include "shellwidgets/passworddialog.h"
#include "shellwidgets/promoteusersdialog.h"
#include "shellwidgets/usersettingsdialog.h"
#include "userstesthelpers.h"

#include "modaldialogs.h"
#include "recordingprompt.h"
#include "shellwidgets/abstractpasswordwidget.h"

#include "gui_kit/archiveobjectmodel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

#include <functional>

using namespace Vesk;
using ModalDialogs::onNextModal;
using UsersTest::addUser;
using UsersTest::user;

namespace {

// Receives the result of a login and keeps each call as a pair of user id and access level. Tests
// compare the whole list, so a login reported twice fails as surely as one not reported, and an
// empty list means that nobody was logged in.
struct RecordingTarget : LoginTarget
{
    void setCurrentUser(int userId, int accessLevel) override { calls.append({userId, accessLevel}); }
    QList<QPair<int, int>> calls;
};

// Keeps the order of the box, which the comparisons with the expected lists depend on.
QStringList items(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The entry is found by its object name at any depth and must exist, since the result is used at
// once. The text is set directly, without key events, so the widget needs neither focus nor a
// visible window.
void typeInto(QWidget *widget, const char *entryName, const QString &text)
{
    widget->findChild<QLineEdit *>(QLatin1String(entryName))->setText(text);
}

// A label is visible only while its window is shown, so the dialog has to be shown before this can
// return true. A label that does not exist counts as not shown.
bool redLineShown(QWidget *widget, const char *labelName)
{
    const QLabel *label = widget->findChild<QLabel *>(QLatin1String(labelName));
    return label && label->isVisible();
}

// Looks the row up by id in whatever model the table has, so it also works where the table lists
// fewer users than the array holds.
void selectUser(QTableView *table, Archive::ObjectId id)
{
    table->setCurrentIndex(indexOfObject(table->model(), id));
}

QPushButton *button(QWidget *dialog, const char *name)
{
    return dialog->findChild<QPushButton *>(QLatin1String(name));
}

// The application's one undo stack, shared by all tests and emptied in cleanup(). Its count()
// takes a macro as one command and does not drop on undo, as an undone command stays there for
// redo.
QUndoStack *stack()
{
    return UndoController::instance()->stack();
}

// Some tests type variants such as "Secret" or "secreT", which differ from it only by case and
// must be refused.
const QString Secret = QStringLiteral("secret");

// Builds a dialog over the users model.
using DialogFactory = std::function<QWidget *(QAbstractItemModel *)>;

// The title, every label and every button (with its tool tip) of a dialog, sorted.
QStringList textsOf(const QWidget *dialog)
{
    QStringList texts;
    // findChildren() goes down through the whole widget tree and includes hidden widgets, so the
    // red lines are listed although no mistake has been made.
    for (const QLabel *label : dialog->findChildren<QLabel *>())
        texts << label->text();
    // A tool tip follows its button's text after a bar, as in "New...|Add new user", so that a
    // tool tip on the wrong button fails too.
    for (const QPushButton *button : dialog->findChildren<QPushButton *>())
        texts << (button->toolTip().isEmpty() ? button->text() : button->text() + QLatin1Char('|') + button->toolTip());
    // The order of findChildren() follows how the dialog was put together, which is of no interest
    // here, so the texts are sorted. The title is put in front afterwards and stays first wherever
    // it would sort.
    texts.sort();
    texts.prepend(QStringLiteral("title:") + dialog->windowTitle());
    return texts;
}

} // namespace

// Lets a QVariant hold the factory, which a test data column needs. The macro has to stand at
// global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(DialogFactory)

class tst_UsersDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void texts_data();
    void texts();
    void manageByLevel_data();
    void manageByLevel();
    void firstUserIsForcedAdmin();
    void emptyPasswordIsAskedAndAccepted();
    void loginWithoutUsersAsksNothing();
    void loginWaitsForARow();
    void wrongPasswordKeepsTheDialog();
    void passwordPromptNamesTheUser();
    void cancelledLoginDeclines();
    void settingsMistakes_data();
    void settingsMistakes();
    void unchangedEditPushesNothing();
    void userWithoutPasswordGetsOne_data();
    void userWithoutPasswordGetsOne();
    void levelBoxOfOneOfTwoAdmins();
    void namesAreNotChecked();
    void longNameSurvivesAnEdit();
    void unknownLevelCountsAsOverride();
    void fullUsersArrayClosesTheDialog();
    void onlyAdminAmongOthers_data();
    void onlyAdminAmongOthers();
    void onlyUserGoesWithoutPrompt();
    void pageFollowsUndoAndRedo();
    void locationReplacedUnderTheDialogs_data();
    void locationReplacedUnderTheDialogs();
    void tabFollowsTheForm_data();
    void tabFollowsTheForm();
    void screenshot();

private:
    Archive::ObjectId m_ada = Archive::NoObject;
    Archive::ObjectId m_sam = Archive::NoObject;
    Archive::ObjectId m_olu = Archive::NoObject;
};

// Adds no users, unlike a location in use: the first user, the login without users and the empty
// page are cases of their own here.
void tst_UsersDialogs::init()
{
    ModalDialogs::missed() = 0;
    ShowTest::openLocation();
}

void tst_UsersDialogs::cleanup()
{
    // A count other than 0 fails the test even if its own checks passed, so a dialog that did not
    // meet its handler as planned does not go unnoticed.
    QCOMPARE(ModalDialogs::missed(), 0);
    UndoController::instance()->clear();
    // Queued events are delivered while the location is still open; what is left after that is
    // thrown away, so that nothing queued by this test arrives in the next one.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::removePostedEvents(nullptr);
    ShowTest::closeLocation();
}

// Every text of the users and password dialogs, hidden parts included.
void tst_UsersDialogs::texts_data()
{
    QTest::addColumn<DialogFactory>("make");
    QTest::addColumn<QStringList>("texts");

    // Static because the factories run later, in texts(), when this function has returned. The
    // password dialogs are given the address of the digest and the login dialog a reference to the
    // target, so both must still exist then.
    static QByteArray digest = Vesk::hashPassword(Secret);
    static RecordingTarget target;
    const QString incorrect = QStringLiteral("<font color='red'>Incorrect password entered</font>");
    const QString newMismatch = QStringLiteral("<font color='red'>New passwords do not match</font>");
    const QString mismatch = QStringLiteral("<font color='red'>Passwords do not match</font>");
    const QStringList passwordButtons{"&Cancel", "&Ok"};
    // Brings an expected list into the form textsOf() returns: the title is taken off, the rest
    // sorted, and the title put back in front. The rows below can thus list texts in reading
    // order.
    auto sorted = [](QStringList texts) {
        const QString title = texts.takeFirst();
        texts.sort();
        return QStringList{title} + texts;
    };

    QTest::newRow("edit users") << DialogFactory([](QAbstractItemModel *model) -> QWidget * {
        return new EditUsersDialog(model, Vesk::User::NoUserLevel, nullptr);
    }) << sorted({"title:Edit Users", "Create and edit users for current project.", "No users available",
                  "New...|Add new user", "Edit...|Edit user", "Delete|Delete selected user"});
    QTest::newRow("login") << DialogFactory([](QAbstractItemModel *model) -> QWidget * {
        return new LoginUsersDialog(model, 0, target, nullptr);
    }) << sorted({"title:Login", "Login...|Login as selected user", "Cancel|Cancel and close location"});
    QTest::newRow("promote") << DialogFactory([](QAbstractItemModel *model) -> QWidget * {
        return new PromoteUsersDialog(model, 1, nullptr);
    }) << sorted({"title:Promote User to Admin", "Promote|Promote user to admin", "Cancel|Cancel and cancel delete"});
    // The mismatch line and "Change password" belong to the dialog although a new user sees
    // neither at first.
    QTest::newRow("new user") << DialogFactory([](QAbstractItemModel *) -> QWidget * {
        return new UserSettingsDialog(-1, false, Vesk::User::NoUserLevel, nullptr);
    }) << sorted({"title:New User", "Username", "Access level", "Enter new password", "Re-enter new password",
                  mismatch, "Change password", "Add", "&Cancel"});
    // The red line about differing entries reads "New passwords..." here but "Passwords..." in the
    // next row, where there is no old password to tell them from.
    QTest::newRow("change password") << DialogFactory([](QAbstractItemModel *) -> QWidget * {
        return createPasswordDialog(&digest, ChangePasswordKind, nullptr);
    }) << sorted(QStringList{"title:Change Password", "Enter old password", incorrect, "Enter new password",
                             "Re-enter new password", newMismatch}
                 + passwordButtons);
    QTest::newRow("new password") << DialogFactory([](QAbstractItemModel *) -> QWidget * {
        return createPasswordDialog(&digest, NewPasswordKind, nullptr);
    }) << sorted(QStringList{"title:Enter New Password", "Enter new password", "Re-enter new password", mismatch}
                 + passwordButtons);
    QTest::newRow("enter password") << DialogFactory([](QAbstractItemModel *) -> QWidget * {
        return createPasswordDialog(&digest, EnterPasswordKind, nullptr);
    }) << sorted(QStringList{"title:Enter Password", "Enter password", incorrect} + passwordButtons);
}

void tst_UsersDialogs::texts()
{
    QFETCH(DialogFactory, make);
    QFETCH(QStringList, texts);
    // Declared before the dialog, so it is destroyed after it and the dialog does not outlive the
    // model it shows. The dialog has no parent, which is why the unique_ptr owns it.
    UsersTest::FollowingUserModel following;
    const std::unique_ptr<QWidget> dialog(make(&following.model));
    QVERIFY(dialog);
    QCOMPARE(textsOf(dialog.get()), texts);
}

// One Admin, one Schedule and one Override user; rows by the logged-in level and the level of
// the user selected.
void tst_UsersDialogs::manageByLevel_data()
{
    QTest::addColumn<int>("loggedIn");
    QTest::addColumn<int>("userLevel");
    QTest::addColumn<bool>("manageable");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<bool>("newBoxEnabled");
    // Of the box when editing the user (only when manageable).
    QTest::addColumn<bool>("editBoxEnabled");

    // A lower number means more rights: 0 is Admin, 1 Schedule, 2 Override. A logged-in user
    // manages users of the same or a higher number and is offered those levels, so 1 manages 1 and
    // 2 but not 0. The rows with 255, nobody logged in, expect the same as those of an Admin.
    const QStringList all{"Admin", "Schedule", "Override"};
    const QStringList fromSchedule{"Schedule", "Override"};
    const QStringList overrideOnly{"Override"};
    // Ada is the one Admin, so her level is locked: changing it would leave the location without
    // an Admin. She can still be edited otherwise.
    QTest::newRow("Admin / Admin, the only one") << 0 << 0 << true << all << true << false;
    QTest::newRow("Admin / Schedule") << 0 << 1 << true << all << true << true;
    QTest::newRow("Admin / Override") << 0 << 2 << true << all << true << true;
    // Where the user is not manageable the last column is a mere filler, as the test opens no
    // settings dialog for that user.
    QTest::newRow("Schedule / Admin") << 1 << 0 << false << fromSchedule << true << false;
    QTest::newRow("Schedule / Schedule") << 1 << 1 << true << fromSchedule << true << true;
    QTest::newRow("Schedule / Override") << 1 << 2 << true << fromSchedule << true << true;
    QTest::newRow("Override / Admin") << 2 << 0 << false << overrideOnly << false << false;
    QTest::newRow("Override / Schedule") << 2 << 1 << false << overrideOnly << false << false;
    // The one row where the two boxes differ the other way round: for a new user the box with its
    // single level is disabled, for an existing Override user it stays enabled.
    QTest::newRow("Override / Override") << 2 << 2 << true << overrideOnly << false << true;
    QTest::newRow("nobody / Admin, the only one") << 255 << 0 << true << all << true << false;
    QTest::newRow("nobody / Schedule") << 255 << 1 << true << all << true << true;
    QTest::newRow("nobody / Override") << 255 << 2 << true << all << true << true;
}

void tst_UsersDialogs::manageByLevel()
{
    QFETCH(int, loggedIn);
    QFETCH(int, userLevel);
    QFETCH(bool, manageable);
    QFETCH(QStringList, offered);
    QFETCH(bool, newBoxEnabled);
    QFETCH(bool, editBoxEnabled);

    // Stored in the order of the level numbers, so that ids[userLevel] is the user with that
    // level.
    const Archive::ObjectId ids[] = {addUser(QStringLiteral("Ada"), User::Admin),
                                     addUser(QStringLiteral("Sam"), User::Schedule),
                                     addUser(QStringLiteral("Olu"), User::Override)};
    const Archive::ObjectId id = ids[userLevel];
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, loggedIn, nullptr);
    QCOMPARE(dialog.pages()->currentWidget(), dialog.table());
    // The dialog is not shown in this test, so isVisible() would be false in any case.
    // isVisibleTo() asks whether the button would be visible if the dialog were.
    QVERIFY(!dialog.editButton()->isVisibleTo(&dialog));
    QVERIFY(!dialog.deleteButton()->isEnabled());
    QVERIFY(dialog.newButton()->isEnabled());

    // Selecting a row brings up the edit button even for a user who may not be managed; it is then
    // visible but disabled.
    selectUser(dialog.table(), id);
    QVERIFY(dialog.editButton()->isVisibleTo(&dialog));
    QCOMPARE(dialog.editButton()->isEnabled(), manageable);
    QCOMPARE(dialog.deleteButton()->isEnabled(), manageable);
    QCOMPARE(dialog.canManage(int(id)), manageable);

    UserSettingsDialog create(-1, false, loggedIn, nullptr);
    QCOMPARE(items(create.accessLevelBox()), offered);
    QCOMPARE(create.accessLevelBox()->isEnabled(), newBoxEnabled);
    // A new user starts with the level of fewest rights, whatever else is offered. The comparison
    // uses the item's data, which holds the level number, and not its position: for a Schedule
    // user Override is item 1 but level 2.
    QCOMPARE(create.accessLevelBox()->currentData().toInt(), int(User::Override));

    if (manageable) {
        UserSettingsDialog edit(int(id), false, loggedIn, nullptr);
        QCOMPARE(items(edit.accessLevelBox()), offered);
        QCOMPARE(edit.accessLevelBox()->isEnabled(), editBoxEnabled);
        QCOMPARE(edit.accessLevelBox()->currentData().toInt(), userLevel);
    }
}

// A location without users lists none; its first user can only be an Admin, named "User 1"
// when left unnamed, and is selected once created.
void tst_UsersDialogs::firstUserIsForcedAdmin()
{
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, Vesk::User::NoUserLevel, nullptr);
    dialog.show();
    // Undo and redo work while the dialog is open.
    QVERIFY(dialog.actions().contains(UndoController::instance()->undoAction()));
    QVERIFY(dialog.actions().contains(UndoController::instance()->redoAction()));
    // Page 0 holds the "No users available" label; once there are users, the table is the current
    // page.
    QCOMPARE(dialog.pages()->currentIndex(), 0);
    QCOMPARE(dialog.pages()->currentWidget()->findChild<QLabel *>()->text(), QStringLiteral("No users available"));

    // The checks in a handler count for nothing if it does not run, so the flag proves that the
    // dialog did open.
    bool seen = false;
    onNextModal<UserSettingsDialog>([&](UserSettingsDialog *settings) {
        seen = true;
        QCOMPARE(settings->windowTitle(), QStringLiteral("New User"));
        QCOMPARE(settings->confirmButton()->text(), QStringLiteral("Add"));
        QCOMPARE(settings->accessLevelBox()->currentText(), QStringLiteral("Admin"));
        QVERIFY(!settings->accessLevelBox()->isEnabled());
        QCOMPARE(settings->nameEdit()->placeholderText(), QStringLiteral("User 1"));
        QVERIFY(settings->passwordWidget()->isVisible());
        QVERIFY(!settings->changePasswordButton()->isVisible());
        // The name is left empty, so the placeholder "User 1" is what the model must show for the
        // stored user further down.
        settings->confirmButton()->click();
    });
    dialog.newButton()->click();
    QVERIFY(seen);
    // Adding the user, its name, level and password together, is a single undo step.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(dialog.pages()->currentWidget(), dialog.table());
    QCOMPARE(following.model.rowCount(), 1);
    QCOMPARE(following.model.index(0, 0).data().toString(), QStringLiteral("User 1"));
    QCOMPARE(following.model.index(0, 1).data().toString(), QStringLiteral("Admin"));
    QCOMPARE(dialog.table()->currentIndex().row(), 0);
    QVERIFY(dialog.editButton()->isVisible());

    // The next new user is offered every level, Override first.
    onNextModal<UserSettingsDialog>([&](UserSettingsDialog *settings) {
        QCOMPARE(settings->nameEdit()->placeholderText(), QStringLiteral("User 2"));
        QVERIFY(settings->accessLevelBox()->isEnabled());
        QCOMPARE(settings->accessLevelBox()->currentText(), QStringLiteral("Override"));
        // Closing the window counts as cancelling: the stack still holds the one command from the
        // first user.
        settings->close();
    });
    dialog.newButton()->click();
    QCOMPARE(stack()->count(), 1);
}

// Both entries left empty store the digest of the empty text: the login then asks for the
// password and takes an empty entry.
void tst_UsersDialogs::emptyPasswordIsAskedAndAccepted()
{
    UserSettingsDialog create(-1, true, Vesk::User::NoUserLevel, nullptr);
    create.nameEdit()->setText(QStringLiteral("Ada"));
    // apply() is called directly on a dialog that was not shown, and does what its confirm button
    // would do. The second constructor argument fixes the level to Admin.
    create.apply();
    QCOMPARE(create.result(), int(QDialog::Accepted));
    QCOMPARE(Archive::objectCount(ShowArray::User, 0), 1);
    // The dialog does not hand out the id of the user it made, so a fresh model reads it back from
    // the array.
    UserModel listed(0);
    listed.populate();
    const Archive::ObjectId ada = Archive::ObjectId(listed.index(0, 0).data(UserModel::ObjectIdRole).toUInt());
    QVERIFY(user(ada));
    QCOMPARE(user(ada)->passwordHash(), Vesk::hashPassword(QString()));
    // An empty password still has a digest with bytes in it. That is what sets this user apart
    // from one without a password, who logs in without being asked.
    QVERIFY(!user(ada)->passwordHash().isEmpty());

    RecordingTarget target;
    bool asked = false;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        selectUser(login->table(), ada);
        // Registered from within the login handler, before the click that opens the password
        // dialog. The OK button is pressed with nothing typed.
        onNextModal<PasswordDialog>([&](PasswordDialog *password) {
            asked = true;
            QCOMPARE(password->windowTitle(), QStringLiteral("Enter Password"));
            button(password, "okButton")->click();
        });
        button(login, "loginButton")->click();
    });
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QVERIFY(asked);
    // Ada's level is 0, Admin.
    QCOMPARE(target.calls, (QList<QPair<int, int>>{{int(ada), 0}}));
}

void tst_UsersDialogs::loginWithoutUsersAsksNothing()
{
    RecordingTarget target;
    // No handler is set, as no dialog may open. The login counts as granted, yet the target is
    // told of no user.
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QVERIFY(target.calls.isEmpty());
}

// "Login..." waits for a current row; a user from an old file, without a digest, logs in by a
// double-click without a password dialog.
void tst_UsersDialogs::loginWaitsForARow()
{
    // Ada has a digest and Sam has none, so logging in as Sam needs no handler for a password
    // dialog, and one that opened would find none.
    addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    const Archive::ObjectId sam = addUser(QStringLiteral("Sam"), User::Schedule);
    RecordingTarget target;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        QCOMPARE(login->windowTitle(), QStringLiteral("Login"));
        QPushButton *loginButton = button(login, "loginButton");
        QCOMPARE(loginButton->text(), QStringLiteral("Login..."));
        QVERIFY(!loginButton->isEnabled());
        QCOMPARE(login->table()->model()->rowCount(), 2);
        const QModelIndex row = indexOfObject(login->table()->model(), sam);
        login->table()->setCurrentIndex(row);
        QVERIFY(loginButton->isEnabled());
        QWidget *viewport = login->table()->viewport();
        // visualRect() is in the coordinates of the viewport, so the mouse events must go to the
        // viewport and not to the table itself.
        const QPoint centre = login->table()->visualRect(row).center();
        // A plain click goes first, as it does with a real mouse, and leaves the row current; the
        // double-click then logs in.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, centre);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, centre);
    });
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QCOMPARE(target.calls, (QList<QPair<int, int>>{{int(sam), 1}}));
}

// A wrong password shows the red line and keeps both dialogs; the right one logs in.
void tst_UsersDialogs::wrongPasswordKeepsTheDialog()
{
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    RecordingTarget target;
    // Filled in by the handler and checked after login() has returned. A QVERIFY that fails inside
    // a handler marks the test as failed but leaves just the handler, not the test function.
    bool stayed = false;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        selectUser(login->table(), ada);
        onNextModal<PasswordDialog>([&](PasswordDialog *password) {
            QVERIFY(!redLineShown(password, "incorrectPasswordLabel"));
            // Differs from the right password by its first letter's case alone.
            typeInto(password, "passwordEntry", QStringLiteral("Secret"));
            button(password, "okButton")->click();
            // Taken before the right password is typed: both dialogs are still up and the target
            // has not been called.
            stayed = password->isVisible() && login->isVisible() && target.calls.isEmpty();
            QVERIFY(redLineShown(password, "incorrectPasswordLabel"));
            typeInto(password, "passwordEntry", Secret);
            button(password, "okButton")->click();
        });
        button(login, "loginButton")->click();
    });
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QVERIFY(stayed);
    QCOMPARE(target.calls, (QList<QPair<int, int>>{{int(ada), 0}}));
}

// The password entry says whose password it asks for, at the login and before a delete: one key
// too many in the table shows as the wrong name, not as a wrong password.
void tst_UsersDialogs::passwordPromptNamesTheUser()
{
    addUser(QStringLiteral("alice"), User::Admin, Vesk::hashPassword(Secret));
    // The two users share one password, so entering it could not show which of them was meant;
    // only the caption can.
    const Archive::ObjectId sam = addUser(QStringLiteral("sam"), User::Schedule, Vesk::hashPassword(Secret));
    // Finds the label by its buddy, the entry it belongs to, and not by its own name or text.
    // Without such a label it returns an empty string, which fails the comparison with the
    // caption.
    const auto caption = [](PasswordDialog *password) {
        auto *entry = password->findChild<QLineEdit *>(QStringLiteral("passwordEntry"));
        for (QLabel *label : password->findChildren<QLabel *>())
            if (label->buddy() == entry)
                return label->text();
        return QString();
    };
    RecordingTarget target;
    QString atLogin;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        selectUser(login->table(), sam);
        // The outer handler's pointer is copied into the inner one, while the test's own variables
        // are taken by reference.
        onNextModal<PasswordDialog>([&, login](PasswordDialog *password) {
            atLogin = caption(password);
            button(password, "cancelButton")->click();
            // Cancelling the password alone leaves the login open, so the login has to be rejected
            // as well for login() to return.
            login->reject();
        });
        button(login, "loginButton")->click();
    });
    QVERIFY(!LoginUsersDialog::login(0, target, nullptr));
    QCOMPARE(atLogin, QStringLiteral("Enter the password of sam"));

    UsersTest::FollowingUserModel following;
    EditUsersDialog users(&following.model, Vesk::User::NoUserLevel, nullptr);
    selectUser(users.table(), sam);
    QString atDelete;
    onNextModal<PasswordDialog>([&](PasswordDialog *password) {
        atDelete = caption(password);
        button(password, "cancelButton")->click();
    });
    users.deleteButton()->click();
    // Checked here as well as in cleanup(), so that a password dialog that failed to open is
    // reported before the caption is compared.
    QCOMPARE(ModalDialogs::missed(), 0);
    QCOMPARE(atDelete, QStringLiteral("Enter the password of sam"));
    QVERIFY(user(sam));
}

// Cancelling the password keeps the login open; cancelling the login declines it.
void tst_UsersDialogs::cancelledLoginDeclines()
{
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    RecordingTarget target;
    bool stayed = false;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        selectUser(login->table(), ada);
        // The inner click returns once the password dialog has closed, so the line that sets the
        // flag sees the login dialog after the cancel.
        onNextModal<PasswordDialog>([&](PasswordDialog *password) { button(password, "cancelButton")->click(); });
        button(login, "loginButton")->click();
        stayed = login->isVisible();
        QCOMPARE(button(login, "cancelButton")->toolTip(), QStringLiteral("Cancel and close location"));
        button(login, "cancelButton")->click();
    });
    QVERIFY(!LoginUsersDialog::login(0, target, nullptr));
    QVERIFY(stayed);
    // Nobody may be logged in after a decline, not even the user whose row was current.
    QVERIFY(target.calls.isEmpty());
}

// Each row makes one mistake in the user settings dialog: the red line shows, the dialog stays
// open and nothing is pushed.
void tst_UsersDialogs::settingsMistakes_data()
{
    QTest::addColumn<int>("which"); // 0 a new user, 1 a user without password, 2 one with "secret"
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("redLine");
    QTest::addColumn<QString>("text");

    const QStringList newEntries{"newPasswordEntry", "confirmationEntry"};
    const QStringList changeEntries{"oldPasswordEntry", "newPasswordEntry", "confirmationEntry"};
    QTest::newRow("new user, entries differ") << 0 << newEntries << QStringList{"a", "b"} << "mismatchLabel"
                                              << "<font color='red'>Passwords do not match</font>";
    // One entry left empty is a mismatch too; only two empty entries make an empty password.
    QTest::newRow("user without password, entries differ")
        << 1 << newEntries << QStringList{"a", ""} << "mismatchLabel"
        << "<font color='red'>Passwords do not match</font>";
    // The new entries agree here, so the old password is the one mistake and its red line must be
    // the one to appear. In the next row it is the other way round.
    QTest::newRow("change, wrong old password") << 2 << changeEntries << QStringList{"secreT", "a", "a"}
                                                << "incorrectPasswordLabel"
                                                << "<font color='red'>Incorrect password entered</font>";
    QTest::newRow("change, new entries differ") << 2 << changeEntries << QStringList{"secret", "a", "b"}
                                                << "mismatchLabel"
                                                << "<font color='red'>New passwords do not match</font>";
}

void tst_UsersDialogs::settingsMistakes()
{
    QFETCH(int, which);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, typed);
    QFETCH(QString, redLine);
    QFETCH(QString, text);

    addUser(QStringLiteral("Ada"), User::Admin);
    // Indexed by the "which" column. The first place is a filler, because a new user has no id yet
    // and the dialog takes -1 instead.
    const Archive::ObjectId ids[] = {Archive::NoObject, addUser(QStringLiteral("Old"), User::Override),
                                     addUser(QStringLiteral("Sec"), User::Override, Vesk::hashPassword(Secret))};
    const int id = which == 0 ? -1 : int(ids[which]);
    UserSettingsDialog dialog(id, false, Vesk::User::NoUserLevel, nullptr);
    dialog.show();
    // Only a user who has a password gets the button; the others see the password entries from the
    // start.
    QCOMPARE(dialog.changePasswordButton()->isVisible(), which == 2);
    QCOMPARE(dialog.passwordWidget()->isVisible(), which != 2);
    if (which == 2) {
        // Pressing the button puts the password entries in its place. They have to be open before
        // the loop types into them.
        QTest::mouseClick(dialog.changePasswordButton(), Qt::LeftButton);
        QVERIFY(dialog.passwordWidget()->isVisible());
        QVERIFY(!dialog.changePasswordButton()->isVisible());
    }
    // The two lists run in step: the entry named at i gets the text at i.
    for (int i = 0; i < entries.size(); ++i)
        typeInto(&dialog, qPrintable(entries.at(i)), typed.at(i));
    dialog.confirmButton()->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.findChild<QLabel *>(redLine)->text(), text);
    QVERIFY(redLineShown(&dialog, qPrintable(redLine)));
    // The users made by addUser() do not go through the undo stack, so it is still empty and any
    // command on it would come from the dialog.
    QCOMPARE(stack()->count(), 0);
    if (which == 2)
        QCOMPARE(user(ids[2])->passwordHash(), Vesk::hashPassword(Secret));
}

// "Update" without a change closes the dialog and pushes nothing; a changed name is one command.
void tst_UsersDialogs::unchangedEditPushesNothing()
{
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    UserSettingsDialog unchanged(int(ada), false, 0, nullptr);
    QCOMPARE(unchanged.windowTitle(), QStringLiteral("Edit User"));
    QCOMPARE(unchanged.confirmButton()->text(), QStringLiteral("Update"));
    QCOMPARE(unchanged.nameEdit()->text(), QStringLiteral("Ada"));
    // Saving without a change ends as Accepted, the same as a real change, so the result does not
    // tell whether a command was pushed.
    unchanged.apply();
    QCOMPARE(unchanged.result(), int(QDialog::Accepted));
    QCOMPARE(stack()->count(), 0);

    UserSettingsDialog renamed(int(ada), false, 0, nullptr);
    // An empty name is a valid change. It is stored as empty, and the digest must come through the
    // edit untouched.
    renamed.nameEdit()->setText(QString());
    renamed.apply();
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(user(ada)->name(), QString());
    QCOMPARE(user(ada)->passwordHash(), Vesk::hashPassword(Secret));
}

// A user from an old file has no password: the new-password entries are there at once and
// "Update" stores the digest of what was typed, the empty text included.
void tst_UsersDialogs::userWithoutPasswordGetsOne_data()
{
    // The second row matters because saving there changes no text in the form, and still has to
    // store the digest of the empty password.
    QTest::addColumn<QString>("password");
    QTest::newRow("typed") << Secret;
    QTest::newRow("left empty") << QString();
}

void tst_UsersDialogs::userWithoutPasswordGetsOne()
{
    QFETCH(QString, password);
    addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    const Archive::ObjectId old = addUser(QStringLiteral("Old"), User::Schedule);
    UserSettingsDialog dialog(int(old), false, 0, nullptr);
    dialog.show();
    QVERIFY(dialog.passwordWidget()->isVisible());
    QVERIFY(!dialog.changePasswordButton()->isVisible());
    typeInto(&dialog, "newPasswordEntry", password);
    typeInto(&dialog, "confirmationEntry", password);
    dialog.confirmButton()->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Setting the password is one command and leaves the name and the level as they were.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(user(old)->passwordHash(), Vesk::hashPassword(password));
    QCOMPARE(user(old)->name(), QStringLiteral("Old"));
    QCOMPARE(user(old)->accessLevel(), User::Schedule);
}

// With a second Admin the level of either may change.
void tst_UsersDialogs::levelBoxOfOneOfTwoAdmins()
{
    // Compare the first row of manageByLevel_data(), where the same box is disabled because Ada is
    // the one Admin.
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin);
    addUser(QStringLiteral("Noor"), User::Admin);
    UserSettingsDialog edit(int(ada), false, 0, nullptr);
    QVERIFY(edit.accessLevelBox()->isEnabled());
    QCOMPARE(edit.accessLevelBox()->currentData().toInt(), int(User::Admin));
}

// Two users may share a name; an empty name shows as "User" and the number.
void tst_UsersDialogs::namesAreNotChecked()
{
    addUser(QStringLiteral("Ada"), User::Admin);
    UsersTest::FollowingUserModel following;
    // Filled by hand because no dialog that lists users is opened here; the rows then follow the
    // three additions.
    following.model.populate();
    for (const QString &name : {QStringLiteral("Sam"), QStringLiteral("Sam"), QString()}) {
        UserSettingsDialog create(-1, false, 0, nullptr);
        create.nameEdit()->setText(name);
        create.apply();
        QCOMPARE(create.result(), int(QDialog::Accepted));
    }
    QCOMPARE(stack()->count(), 3);
    QStringList listed;
    for (int row = 0; row < following.model.rowCount(); ++row)
        listed << following.model.index(row, 0).data().toString();
    // Ada and the two Sams are users 1 to 3, so the unnamed one is "User 4". The number counts the
    // named users as well and does not start at 1 for the unnamed.
    QCOMPARE(listed, (QStringList{"Ada", "Sam", "Sam", "User 4"}));
}

// A name longer than a line edit holds by default (from a file) stays whole when only the level
// changes.
void tst_UsersDialogs::longNameSurvivesAnEdit()
{
    addUser(QStringLiteral("Ada"), User::Admin);
    // A QLineEdit holds 32767 characters unless told otherwise, so a name of 40000 would lose 7233
    // of them on its way through the entry.
    const QString name(40000, QLatin1Char('n'));
    const Archive::ObjectId sam = addUser(name, User::Schedule);
    UserSettingsDialog edit(int(sam), false, 0, nullptr);
    // Chosen by the level stored with the item, so the test does not depend on the order of the
    // box.
    edit.accessLevelBox()->setCurrentIndex(edit.accessLevelBox()->findData(int(User::Override)));
    edit.apply();
    QCOMPARE(edit.result(), int(QDialog::Accepted));
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(user(sam)->accessLevel(), User::Override);
    QCOMPARE(user(sam)->name().size(), name.size());
}

// A level outside the three (a spoilt file) logs in as Override and is edited as Override, not
// as the first level of the box.
void tst_UsersDialogs::unknownLevelCountsAsOverride()
{
    addUser(QStringLiteral("Ada"), User::Admin);
    const Archive::ObjectId odd = addUser(QStringLiteral("Odd"), User::AccessLevel(7));
    RecordingTarget target;
    onNextModal<LoginUsersDialog>([&](LoginUsersDialog *login) {
        selectUser(login->table(), odd);
        // Odd has no digest, so no password dialog stands between this click and the login.
        button(login, "loginButton")->click();
    });
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QCOMPARE(target.calls, (QList<QPair<int, int>>{{int(odd), int(User::Override)}}));

    UserSettingsDialog edit(int(odd), false, 0, nullptr);
    QCOMPARE(edit.accessLevelBox()->currentData().toInt(), int(User::Override));
    // The name is changed and the level box left alone. The update nevertheless writes Override in
    // place of 7, so the spoilt level is gone once the user has been edited.
    edit.nameEdit()->setText(QStringLiteral("Even"));
    edit.apply();
    QCOMPARE(user(odd)->name(), QStringLiteral("Even"));
    QCOMPARE(user(odd)->accessLevel(), User::Override);
}

// A full users array: "Add" shows the capacity message and the dialog closes without a user.
void tst_UsersDialogs::fullUsersArrayClosesTheDialog()
{
    addUser(QStringLiteral("Ada"), User::Admin);
    // The array holds 50 users; Ada is the first and the loop adds 49.
    while (Archive::objectCount(ShowArray::User, 0) < 50)
        addUser(QString(), User::Override);
    // Takes the place of the message box and keeps what it would have shown, so the click below
    // returns without anyone answering it.
    RecordingPrompt prompt;
    UserSettingsDialog create(-1, false, 0, nullptr);
    create.show();
    create.nameEdit()->setText(QStringLiteral("Noor"));
    create.confirmButton()->click();
    // The dialog closes as accepted although no user was made; the message is what tells the user
    // so.
    QCOMPARE(create.result(), int(QDialog::Accepted));
    QVERIFY(!create.isVisible());
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("There is insufficient capacity to create user."));
    QCOMPARE(Archive::objectCount(ShowArray::User, 0), 50);
    // The failed addition must leave no command behind, or undo would have a step without effect.
    QCOMPARE(stack()->count(), 0);
}

void tst_UsersDialogs::onlyAdminAmongOthers_data()
{
    QTest::addColumn<int>("choice"); // -1 Cancel, 0 "Create New", 1 "Promote Existing"
    QTest::addColumn<bool>("finish"); // whether the dialog after the choice is confirmed
    QTest::addColumn<bool>("adminGone");
    QTest::addColumn<int>("commands");
    QTest::newRow("cancel") << -1 << false << false << 0;
    // Two commands: one adds the new Admin and one deletes Ada. Promoting an existing user needs a
    // single command that covers both the new level and the delete.
    QTest::newRow("create new, added") << 0 << true << true << 2;
    QTest::newRow("create new, cancelled") << 0 << false << false << 0;
    QTest::newRow("promote existing") << 1 << true << true << 1;
    QTest::newRow("promote existing, cancelled") << 1 << false << false << 0;
}

// Deleting the only Admin beside other users asks, after the Admin's password, how the
// location keeps an Admin.
void tst_UsersDialogs::onlyAdminAmongOthers()
{
    QFETCH(int, choice);
    QFETCH(bool, finish);
    QFETCH(bool, adminGone);
    QFETCH(int, commands);

    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    const Archive::ObjectId sam = addUser(QStringLiteral("Sam"), User::Schedule);
    addUser(QStringLiteral("Olu"), User::Override);
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, 0, nullptr);
    dialog.show();
    selectUser(dialog.table(), ada);
    RecordingPrompt prompt;
    // The prompt answers by itself with this button number. For -1 no further handler is
    // registered below, so a dialog that opened after a cancel would show up as missed.
    prompt.choiceAnswers = {choice};

    onNextModal<PasswordDialog>([&](PasswordDialog *password) {
        typeInto(password, "passwordEntry", Secret);
        // The dialog for the choice opens after the password has been accepted, so its handler
        // must be in place before the OK button is pressed at the end.
        if (choice == 0) {
            onNextModal<UserSettingsDialog>([&](UserSettingsDialog *settings) {
                QVERIFY(!settings->accessLevelBox()->isEnabled());
                QCOMPARE(settings->accessLevelBox()->currentText(), QStringLiteral("Admin"));
                settings->nameEdit()->setText(QStringLiteral("Noor"));
                (finish ? settings->confirmButton() : button(settings, "cancelButton"))->click();
            });
        } else if (choice == 1) {
            onNextModal<PromoteUsersDialog>([&](PromoteUsersDialog *promote) {
                QCOMPARE(promote->windowTitle(), QStringLiteral("Promote User to Admin"));
                // Three users less the one being deleted: Ada must not be on offer as her own
                // successor.
                QCOMPARE(promote->table()->model()->rowCount(), 2);
                QVERIFY(!indexOfObject(promote->table()->model(), ada).isValid());
                QVERIFY(!promote->promoteButton()->isEnabled());
                selectUser(promote->table(), sam);
                QVERIFY(promote->promoteButton()->isEnabled());
                (finish ? promote->promoteButton() : button(promote, "cancelButton"))->click();
            });
        }
        button(password, "okButton")->click();
    });
    // Returns when the whole chain of password, prompt and follow-up dialog is over, so the checks
    // below see the final state.
    dialog.deleteButton()->click();

    QCOMPARE(prompt.choices.size(), 1);
    QCOMPARE(prompt.choices.first().text,
             QStringLiteral("Location must have an admin user. Either add a new admin user or promote an existing "
                            "user to admin."));
    QCOMPARE(prompt.choices.first().informativeText, QStringLiteral("Create New|Promote Existing"));
    QCOMPARE(bool(user(ada)), !adminGone);
    QCOMPARE(stack()->count(), commands);
    // Each row of the table comes out at one Admin: Ada if she stayed, otherwise Noor or Sam in
    // her place.
    QCOMPARE(VeskOperations::adminUserCount(0), adminGone ? 1 : (choice == 0 && finish ? 2 : 1));
    if (choice == 1 && finish) {
        QCOMPARE(user(sam)->accessLevel(), User::Admin);
        // One command: a single undo gives both back.
        stack()->undo();
        QVERIFY(user(ada));
        QCOMPARE(user(ada)->accessLevel(), User::Admin);
        QCOMPARE(user(sam)->accessLevel(), User::Schedule);
        // The model follows the undo and lists Ada again beside the other two.
        QCOMPARE(following.model.rowCount(), 3);
        // Redo must take Ada away again, and with Sam promoted in the same command the location
        // does not lose its last Admin.
        stack()->redo();
        QVERIFY(!user(ada));
    }
}

// The only user, an Admin, goes after its password and without the prompt; the location then
// opens without login.
void tst_UsersDialogs::onlyUserGoesWithoutPrompt()
{
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, 0, nullptr);
    dialog.show();
    selectUser(dialog.table(), ada);
    RecordingPrompt prompt;
    // First round: cancelling the password keeps the user. A handler serves one dialog, so the
    // second round registers its own.
    onNextModal<PasswordDialog>([&](PasswordDialog *password) { button(password, "cancelButton")->click(); });
    dialog.deleteButton()->click();
    QVERIFY(user(ada));

    onNextModal<PasswordDialog>([&](PasswordDialog *password) {
        typeInto(password, "passwordEntry", Secret);
        button(password, "okButton")->click();
    });
    dialog.deleteButton()->click();
    // With no other user left there is nobody to promote and nobody to keep out, so the rule that
    // a location needs an Admin does not apply.
    QVERIFY(prompt.choices.isEmpty());
    QVERIFY(!user(ada));
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(dialog.pages()->currentIndex(), 0);
    // The deleted row was the current one; with nothing selected the delete button must be off
    // again.
    QVERIFY(!dialog.deleteButton()->isEnabled());
    RecordingTarget target;
    QVERIFY(LoginUsersDialog::login(0, target, nullptr));
    QVERIFY(target.calls.isEmpty());
}

// Undo and redo work while the dialog is open: the page follows the users they bring and take.
void tst_UsersDialogs::pageFollowsUndoAndRedo()
{
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, Vesk::User::NoUserLevel, nullptr);
    dialog.show();
    // Accepts the form as it opens, which makes an unnamed Admin, since the location has no users
    // yet.
    onNextModal<UserSettingsDialog>([&](UserSettingsDialog *settings) { settings->confirmButton()->click(); });
    dialog.newButton()->click();
    QCOMPARE(dialog.pages()->currentWidget(), dialog.table());
    // The undo goes past the dialog, straight to the stack, so the page can only change because
    // the dialog watches its model.
    stack()->undo();
    QCOMPARE(following.model.rowCount(), 0);
    QCOMPARE(dialog.pages()->currentIndex(), 0);
    stack()->redo();
    QCOMPARE(following.model.rowCount(), 1);
    QCOMPARE(dialog.pages()->currentWidget(), dialog.table());
}

void tst_UsersDialogs::locationReplacedUnderTheDialogs_data()
{
    QTest::addColumn<int>("step"); // 0 editing a user, 1 a delete's password, 2 promoting
    QTest::newRow("editing a user") << 0;
    QTest::newRow("password of a delete") << 1;
    QTest::newRow("promoting a user") << 2;
}

// Another location takes the place of the one whose users are listed while a dialog of the
// Edit Users dialog waits: every dialog closes, and the new location's users, whose ids are the
// same, stay as they are.
void tst_UsersDialogs::locationReplacedUnderTheDialogs()
{
    QFETCH(int, step);
    const Archive::ObjectId ada = addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret));
    const Archive::ObjectId sam = addUser(QStringLiteral("Sam"), User::Schedule);
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, 0, nullptr);
    dialog.show();
    // Step 0 edits Sam. The other two delete Ada, the one Admin: step 1 stops at her password, and
    // step 2 goes on to the prompt.
    selectUser(dialog.table(), step == 0 ? sam : ada);
    RecordingPrompt prompt;
    // Answers "Promote Existing". Only step 2 gets as far as the prompt.
    prompt.choiceAnswers = {1};

    // What the application does when a location replaces the open one.
    auto replaceLocation = [&] {
        // The undo stack and the model are emptied while the old location is still open, so
        // neither keeps hold of its users. The model is filled again once the new users are there.
        UndoController::instance()->clear();
        following.model.clear();
        ShowTest::closeLocation();
        ShowTest::openLocation();
        // The new users must get the ids of the old ones. That is the hard case: a dialog left
        // open would hold an id that still finds a user, though in another location.
        QCOMPARE(addUser(QStringLiteral("Ada"), User::Admin, Vesk::hashPassword(Secret)), ada);
        QCOMPARE(addUser(QStringLiteral("Sam"), User::Schedule), sam);
        following.model.populate();
    };
    bool closed = false;
    if (step == 0) {
        onNextModal<UserSettingsDialog>([&](UserSettingsDialog *settings) {
            replaceLocation();
            closed = !settings->isVisible();
            // If the dialog has wrongly stayed open, the handler goes on as a user would. The
            // dialog then closes, the test does not hang, and the checks at the end show the
            // damage done to the new location.
            if (settings->isVisible()) {
                settings->nameEdit()->setText(QStringLiteral("Mallory"));
                settings->confirmButton()->click();
            }
        });
        dialog.editButton()->click();
    } else {
        onNextModal<PasswordDialog>([&](PasswordDialog *password) {
            if (step == 2) {
                // In step 2 the password is still open when this is registered; the location is
                // replaced later, while the promote dialog waits.
                onNextModal<PromoteUsersDialog>([&](PromoteUsersDialog *promote) {
                    replaceLocation();
                    closed = !promote->isVisible();
                    if (promote->isVisible()) {
                        selectUser(promote->table(), sam);
                        promote->promoteButton()->click();
                    }
                });
            } else {
                replaceLocation();
                closed = !password->isVisible();
            }
            // True in step 2, where the password has to be given to get any further. In step 1 the
            // replaced location should have closed the dialog already.
            if (password->isVisible()) {
                typeInto(password, "passwordEntry", Secret);
                button(password, "okButton")->click();
            }
        });
        dialog.deleteButton()->click();
    }
    QVERIFY(closed);
    // The Edit Users dialog underneath goes too, and as rejected, although its own model has been
    // filled again.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(stack()->count(), 0);
    // These ids now stand for the new location's users, who must be as replaceLocation() made
    // them: Ada not deleted, Sam neither renamed nor promoted.
    QVERIFY(user(ada));
    QCOMPARE(user(ada)->accessLevel(), User::Admin);
    QCOMPARE(user(sam)->name(), QStringLiteral("Sam"));
    QCOMPARE(user(sam)->accessLevel(), User::Schedule);
}

void tst_UsersDialogs::tabFollowsTheForm_data()
{
    // The level of the user to edit, or -1 for a new one.
    QTest::addColumn<int>("existing");
    QTest::addColumn<bool>("forceAdmin");
    QTest::addColumn<QStringList>("order");

    // The fixed level box is disabled, so Tab passes over it.
    QTest::newRow("first user, level fixed")
        << -1 << true
        << QStringList{"nameEdit", "newPasswordEntry", "confirmationEntry", "confirmButton", "cancelButton"};
    QTest::newRow("new user")
        << -1 << false
        << QStringList{"nameEdit", "accessLevelBox", "newPasswordEntry", "confirmationEntry", "confirmButton",
                       "cancelButton"};
    // This user's password entries are hidden behind the button, so the button takes their place
    // in the order.
    QTest::newRow("user with a password")
        << int(Vesk::User::Schedule) << false
        << QStringList{"nameEdit", "accessLevelBox", "changePasswordButton", "confirmButton", "cancelButton"};
}

// Tab walks the form from top to bottom, the password entries before the buttons.
void tst_UsersDialogs::tabFollowsTheForm()
{
    QFETCH(int, existing);
    QFETCH(bool, forceAdmin);
    QFETCH(QStringList, order);

    // Ada exists in each row, also in the one for the first user, where the level is fixed by the
    // second constructor argument and not by an empty location.
    addUser(QStringLiteral("Ada Lindqvist"), User::Admin, Vesk::hashPassword(Secret));
    const int userId = existing < 0
                           ? -1
                           : int(addUser(QStringLiteral("Sam"), User::AccessLevel(existing), Vesk::hashPassword(Secret)));
    UserSettingsDialog dialog(userId, forceAdmin, Vesk::User::NoUserLevel, nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QStringList walked;
    // Follows the focus chain once round from the name entry and notes the widgets where Tab would
    // stop. The chain also links widgets that are hidden, disabled, not reachable by Tab or in
    // another window, and these are skipped.
    QWidget *widget = dialog.nameEdit();
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled()
            && widget->window() == &dialog)
            walked << widget->objectName();
        // The walk ends back at the name entry or as soon as it has one name more than expected.
        // With five expected it stops at six, which is enough to fail the comparison and keeps the
        // loop finite should the chain not lead back.
        widget = widget->nextInFocusChain();
    } while (widget != dialog.nameEdit() && walked.size() <= order.size());
    QCOMPARE(walked, order);
}

// The Edit Users dialog with three users, the unnamed one shown by its placeholder; with
// STRELL_USERS_SCREENSHOT set to a file path, also saves its picture (run under a real display
// server to see the platform's style).
void tst_UsersDialogs::screenshot()
{
    // Empty when the variable is not set; the test then checks the table as usual and writes no
    // file.
    const QString path = qEnvironmentVariable("STRELL_USERS_SCREENSHOT");
    addUser(QStringLiteral("Ada Lindqvist"), User::Admin, Vesk::hashPassword(Secret));
    const Archive::ObjectId sam = addUser(QString(), User::Schedule);
    addUser(QStringLiteral("Olu Night Shift"), User::Override);
    UsersTest::FollowingUserModel following;
    EditUsersDialog dialog(&following.model, 0, nullptr);
    dialog.resize(460, 300);
    dialog.show();
    // The picture is taken from a window that is really on the screen, and the selection is made
    // after that, so the selected row appears in it.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    selectUser(dialog.table(), sam);
    QCOMPARE(dialog.table()->model()->rowCount(), 3);
    QCOMPARE(dialog.table()->currentIndex().data().toString(), QStringLiteral("User 2"));
    if (!path.isEmpty())
        QVERIFY(dialog.grab().save(path));
}

// Creates the QApplication the widgets need and runs the test slots. The moc file is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_UsersDialogs)
#include "tst_usersdialogs.moc"
