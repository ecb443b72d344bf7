/*
 * Tests the undoable commands that create, edit, delete and promote users. Before a test runs,
 * init() opens a show and puts three users straight into the archive, so the undo stack holds only
 * what the test pushes. Data rows carry lambdas that build a command from the ids of those users,
 * and the test methods push it, refuse it or make its first execution fail. Results are read back
 * from the archive, the undo stack, the recorded prompts and the list of announced creations. The
 * last test searches command texts and the log for password digests.
 */
#include "commands/createusercommand.h"
#include "commands/deleteandpromoteusercommand.h"
#include "commands/deleteusercommand.h"
#include "commands/editusercommand.h"
#include "commands/undocontroller.h"
#include "createdrecorder.h"
#include "model/user.h"
#include "model/userusage.h"
#include "showfixture.h"
#include "silentrefusal.h"

#include "recordingprompt.h"

#include "commandroundtrip.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

using namespace Vesk;

namespace {

// The location's users besides the fixture: an Admin, a Schedule user and an Override user.
struct Users
{
    // The ids hold NoObject until init() assigns them, which it does again before each test and
    // each data row.
    Archive::ObjectId admin = Archive::NoObject;
    Archive::ObjectId scheduler = Archive::NoObject;
    Archive::ObjectId operatorUser = Archive::NoObject;
};

using Prepare = std::function<void(const Users &)>;
using Build = std::function<ArchiveCommand *(const Users &)>;

// The Admin starts with this digest. NewDigest differs from it, so a comparison tells whether a
// command kept or replaced the stored one.
const QByteArray AdminDigest = QByteArray::fromHex("5a17c0ffee0011223344556677889900aabbccddeeff0123456789abcdef0123");
const QByteArray NewDigest = QByteArray::fromHex("d16e57d16e57d16e57d16e57d16e57d16e57d16e57d16e57d16e57d16e57d16e");

// Looks the user up again at each call, so a test sees the state after the latest undo or redo.
// The tests take a null result to mean that the user is gone.
Archive::ObjectPtr<User> user(Archive::ObjectId id)
{
    return Archive::findObject(ShowArray::User, id, 0);
}

// Adds a user by a direct edit instead of a command, so the undo stack stays empty. The id is
// assigned inside the lambda and can be returned only because the edit has run by then. Taking a
// number here moves the user number counter on, just as creating a user by command does.
Archive::ObjectId addUser(const QString &name, User::AccessLevel level, const QByteArray &digest = QByteArray())
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        auto *u = new User;
        u->setName(name);
        u->setAccessLevel(level);
        u->setPasswordHash(digest);
        u->setNumber(quint8(VeskOperations::takeUserNumber()));
        id = ShowTest::add(ShowArray::User, u);
    });
    return id;
}

// Deletes directly, past the rule about the last Admin and without an undo entry. Rows use it to
// prepare a state or to pull a user away from under a command.
void removeUser(Archive::ObjectId id)
{
    ShowTest::edit([&] { Archive::removeObject(ShowArray::User, Archive::findObjectInContext(ShowArray::User, id, 0), 0); });
}

// Changes the level without a command, so a second Admin can be set up while the stack count still
// starts at 0.
void setLevel(Archive::ObjectId id, User::AccessLevel level)
{
    ShowTest::edit([&] { Archive::ObjectPtr<User>(Archive::editObject(ShowArray::User, id, 0))->setAccessLevel(level); });
}

// Adds users until the array is full. With 50 places and 3 taken, for example, it adds 47 users
// named u0 to u46.
void fillUsers()
{
    // The free places are counted once before the loop. Were they counted again in the loop
    // condition, the number would fall while i rises and the loop would stop about halfway.
    const qint64 free = Archive::arrayCapacity(ShowArray::User, 0) - Archive::objectCount(ShowArray::User, 0);
    for (qint64 i = 0; i < free; ++i)
        addUser(QStringLiteral("u%1").arg(i), User::Override);
}

// Reads the number the next user will get without taking it, unlike takeUserNumber() in addUser().
// Reading it twice in a row therefore gives the same value.
quint32 nextUserNumber()
{
    return Archive::ObjectPtr<UserUsage>(Archive::findObject(ShowArray::UsageTracker, FixedObject::UserUsage, 0))
        ->nextNumber();
}

} // namespace

// QTest::addColumn() and QFETCH need their types known to Qt's meta-type system, and these
// std::function types are not known by themselves.
Q_DECLARE_METATYPE(Prepare)
Q_DECLARE_METATYPE(Build)

class tst_UserCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a _data() method once, before init() runs for its rows, and then wraps each
    // row in init() and cleanup(). The user ids do not exist yet while rows are being written,
    // which is why the rows hold functions taking Users instead of finished commands.
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void newUser();
    void capacityRefusal();
    void deleteAdminAndPromote();
    void editLeavesOtherValues();
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
    void accessLevelNames_data();
    void accessLevelNames();
    void failedFirstExecution_data();
    void failedFirstExecution();
    void digestsNeverShown();

private:
    // Returns false if the command was refused, so a test can assert either outcome. The tests
    // hand over a bare pointer and do not delete it themselves.
    bool push(ArchiveCommand *command) { return ShowTest::pushIfExecutable(command); }
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    ShowFixture m_show;
    Users m_users;
    // Collects the ids of users announced as created. The announcements travel as posted events,
    // so a test must call sendPostedEvents() before it reads the list.
    std::unique_ptr<CreatedRecorder> m_created;
};

// The recorder is there before the show opens. The three users added here are not expected in its
// list: newUser() finds just the id of the user its command made.
void tst_UserCommands::init()
{
    m_created = std::make_unique<CreatedRecorder>(int(ShowArray::User));
    m_show.open();
    m_users.admin = addUser(QStringLiteral("Ada"), User::Admin, AdminDigest);
    m_users.scheduler = addUser(QStringLiteral("Sam"), User::Schedule);
    m_users.operatorUser = addUser(QStringLiteral("Olu"), User::Override);
}

// Drops the recorder before the show closes, then discards events still queued for any receiver,
// so that none of them is delivered during the next test.
void tst_UserCommands::cleanup()
{
    m_created.reset();
    ShowFixture::close();
    QCoreApplication::removePostedEvents(nullptr);
}

void tst_UserCommands::roundTrip_data()
{
    QTest::addColumn<Build>("build");
    // The user number is handed out and never taken back.
    QTest::addColumn<bool>("withCounters");
    // Undo removes the user but leaves the counter advanced, so the counters are left out of the
    // comparison for this row alone. The other rows take no number and must restore the counters
    // as well.
    QTest::newRow("create") << Build([](const Users &) {
        return new CreateUserCommand(QStringLiteral("Noor"), User::Schedule, NewDigest);
    }) << false;
    QTest::newRow("delete") << Build([](const Users &u) { return new DeleteUserCommand(qint32(u.scheduler)); })
                            << true;
    QTest::newRow("delete admin and promote") << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), qint32(u.scheduler));
    }) << true;
    // The level repeats the current value and std::nullopt leaves the digest as it is, so the name
    // is the single change. The next two rows single out the level and the digest in the same way.
    QTest::newRow("edit name") << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.operatorUser), QStringLiteral("Olga"), User::Override, std::nullopt);
    }) << true;
    QTest::newRow("edit level") << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.operatorUser), QStringLiteral("Olu"), User::Schedule, std::nullopt);
    }) << true;
    QTest::newRow("edit digest") << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.admin), QStringLiteral("Ada"), User::Admin, NewDigest);
    }) << true;
    QTest::newRow("edit everything") << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.scheduler), QStringLiteral("Sami"), User::Admin, NewDigest);
    }) << true;
}

// A failing QVERIFY inside the lambda returns from the lambda only, so the snapshots are still
// compared after a refused push. The final count of 1 shows that the whole change is one undo
// step.
void tst_UserCommands::roundTrip()
{
    QFETCH(Build, build);
    QFETCH(bool, withCounters);
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack(), [&] { QVERIFY(push(build(m_users))); });
    ShowSnapshot::verifyRoundTrip(r, withCounters);
    QCOMPARE(stack()->count(), 1);
}

// A new user takes the next user number; undo and redo keep its id and number.
void tst_UserCommands::newUser()
{
    // Must be read before the push, because creating the user takes this number and moves the
    // counter on.
    const quint32 number = nextUserNumber();
    auto *command = new CreateUserCommand(QStringLiteral("Noor"), User::Override, NewDigest);
    QVERIFY(push(command));
    QCoreApplication::sendPostedEvents();
    // The command can still be used after the push because the undo stack now owns it and keeps it
    // alive.
    const Archive::ObjectId id = Archive::ObjectId(command->userId());
    QCOMPARE(m_created->ids, QList<Archive::ObjectId>{id});
    QCOMPARE(quint32(user(id)->number()), number);
    QCOMPARE(user(id)->name(), QStringLiteral("Noor"));
    QCOMPARE(user(id)->accessLevel(), User::Override);
    QCOMPARE(user(id)->passwordHash(), NewDigest);
    stack()->undo();
    QVERIFY(!user(id));
    stack()->redo();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(quint32(user(id)->number()), number);
    // Redo gives the user its old number back instead of taking another one. If the number was 4,
    // the next one is 5 after create, undo and redo, not 6.
    QCOMPARE(nextUserNumber(), number + 1);
    // Events were delivered again after the redo, yet the list still has one id: bringing a user
    // back by redo is not announced as a creation.
    QCOMPARE(m_created->ids.size(), 1);
}

// The 51st user shows the capacity box with nothing left and changes nothing.
void tst_UserCommands::capacityRefusal()
{
    fillUsers();
    QCOMPARE(Archive::objectCount(ShowArray::User, 0), 50);
    // Taken after the array was filled, so the comparison below covers the refused command and not
    // the users added to fill it.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    RecordingPrompt prompt;
    QVERIFY(!push(new CreateUserCommand(QStringLiteral("Noor"), User::Schedule, NewDigest)));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().parent, nullptr);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("There is insufficient capacity to create user."));
    // The number in the text is the room left: 50 places minus 50 users gives 0.
    QCOMPARE(prompt.shown.first().informativeText, QStringLiteral("You can only create 0 more user(s)."));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    QCOMPARE(stack()->count(), 0);
}

// The Schedule user becomes an Admin; undo gives it level 1 and the Admin back under its id.
void tst_UserCommands::deleteAdminAndPromote()
{
    QVERIFY(push(new DeleteAndPromoteUserCommand(qint32(m_users.admin), qint32(m_users.scheduler))));
    QVERIFY(!user(m_users.admin));
    QCOMPARE(user(m_users.scheduler)->accessLevel(), User::Admin);
    // Deletion and promotion share one stack entry, so the single undo below reverses both and
    // cannot stop at a state without an Admin.
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(user(m_users.scheduler)->accessLevel(), User::Schedule);
    QVERIFY(user(m_users.admin));
    QCOMPARE(user(m_users.admin)->name(), QStringLiteral("Ada"));
    QCOMPARE(user(m_users.admin)->accessLevel(), User::Admin);
    QCOMPARE(user(m_users.admin)->passwordHash(), AdminDigest);
}

// An edit of the level holds the level only: a name changed meanwhile survives undo and redo.
void tst_UserCommands::editLeavesOtherValues()
{
    // The name passed is the present one and there is no digest, so the level is the only
    // difference the command has to remember.
    QVERIFY(push(new EditUserCommand(qint32(m_users.scheduler), QStringLiteral("Sam"), User::Override, std::nullopt)));
    // Changes the name and digest behind the command's back, without a stack entry, so the next
    // undo still applies to the level edit. A command that saved the whole user would bring back
    // "Sam" and the empty digest.
    ShowTest::edit([&] {
        Archive::ObjectPtr<User> u = Archive::editObject(ShowArray::User, m_users.scheduler, 0);
        u->setName(QStringLiteral("Samira"));
        u->setPasswordHash(NewDigest);
    });
    stack()->undo();
    QCOMPARE(user(m_users.scheduler)->accessLevel(), User::Schedule);
    QCOMPARE(user(m_users.scheduler)->name(), QStringLiteral("Samira"));
    QCOMPARE(user(m_users.scheduler)->passwordHash(), NewDigest);
    stack()->redo();
    QCOMPARE(user(m_users.scheduler)->accessLevel(), User::Override);
    QCOMPARE(user(m_users.scheduler)->name(), QStringLiteral("Samira"));
    QCOMPARE(user(m_users.scheduler)->passwordHash(), NewDigest);
}

void tst_UserCommands::refusals_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Build>("build");
    const Prepare nothing = [](const Users &) {};
    // Levels run from 0 for Admin to 2 for Override, so 3 and -1 are the nearest values outside
    // the range on either side.
    QTest::newRow("create with level 3") << nothing << Build([](const Users &) {
        return new CreateUserCommand(QStringLiteral("Noor"), 3, NewDigest);
    });
    QTest::newRow("create with level -1") << nothing << Build([](const Users &) {
        return new CreateUserCommand(QStringLiteral("Noor"), -1, NewDigest);
    });
    QTest::newRow("delete the last Admin of several users") << nothing << Build([](const Users &u) {
        return new DeleteUserCommand(qint32(u.admin));
    });
    // No user in this show has id 40, so it serves as the missing user here and in the rows below.
    QTest::newRow("delete a missing user") << nothing << Build([](const Users &) { return new DeleteUserCommand(40); });
    QTest::newRow("promote no user") << nothing << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), -1);
    });
    QTest::newRow("promote the Admin itself") << nothing << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), qint32(u.admin));
    });
    QTest::newRow("delete a non-Admin and promote") << nothing << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.operatorUser), qint32(u.scheduler));
    });
    QTest::newRow("promote a missing user") << nothing << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), 40);
    });
    QTest::newRow("edit that changes nothing") << nothing << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.admin), QStringLiteral("Ada"), User::Admin, std::nullopt);
    });
    // Passing a digest is not a change in itself: one equal to the stored digest is refused just
    // like an edit without any.
    QTest::newRow("edit with the current digest") << nothing << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.admin), QStringLiteral("Ada"), User::Admin, QByteArray(AdminDigest));
    });
    QTest::newRow("edit of a missing user") << nothing << Build([](const Users &) {
        return new EditUserCommand(40, QStringLiteral("Ada"), User::Admin, std::nullopt);
    });
    QTest::newRow("edit to level 3") << nothing << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.operatorUser), QStringLiteral("Olu"), 3, std::nullopt);
    });
    // The other two users are not Admins, so this edit would leave users without an Admin. With a
    // second Admin the same kind of edit goes through, as accepted_data() shows.
    QTest::newRow("demote the last Admin") << nothing << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.admin), QStringLiteral("Ada"), User::Schedule, std::nullopt);
    });
}

// Refused without a message; nothing changes and nothing is recorded.
void tst_UserCommands::refusals()
{
    QFETCH(Prepare, prepare);
    QFETCH(Build, build);
    // The preparation comes before build(), so the command is constructed and checked against the
    // prepared state.
    prepare(m_users);
    ShowTest::verifyRefusedSilently(build(m_users));
}

// The edges the Admin rule lets through.
void tst_UserCommands::accepted_data()
{
    QTest::addColumn<Prepare>("prepare");
    QTest::addColumn<Build>("build");
    // Deleting the only Admin is refused while other users remain. Once both others are gone, no
    // user would be left without an Admin, so the deletion is allowed.
    QTest::newRow("delete the very last user") << Prepare([](const Users &u) {
        removeUser(u.scheduler);
        removeUser(u.operatorUser);
    }) << Build([](const Users &u) { return new DeleteUserCommand(qint32(u.admin)); });
    QTest::newRow("delete one of two Admins") << Prepare([](const Users &u) { setLevel(u.scheduler, User::Admin); })
                                              << Build([](const Users &u) { return new DeleteUserCommand(qint32(u.admin)); });
    QTest::newRow("demote one of two Admins") << Prepare([](const Users &u) { setLevel(u.scheduler, User::Admin); })
                                              << Build([](const Users &u) {
                                                     return new EditUserCommand(qint32(u.admin), QStringLiteral("Ada"),
                                                                                User::Override, std::nullopt);
                                                 });
    // The level stays Admin, so the rule about the last Admin does not apply to this edit.
    QTest::newRow("rename the last Admin") << Prepare([](const Users &) {}) << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.admin), QStringLiteral("Adah"), User::Admin, std::nullopt);
    });
}

void tst_UserCommands::accepted()
{
    QFETCH(Prepare, prepare);
    QFETCH(Build, build);
    prepare(m_users);
    QVERIFY(push(build(m_users)));
    QCOMPARE(stack()->count(), 1);
}

void tst_UserCommands::accessLevelNames_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << QStringLiteral("Admin");
    QTest::newRow("1") << 1 << QStringLiteral("Schedule");
    QTest::newRow("2") << 2 << QStringLiteral("Override");
    // Numbers outside 0 to 2 have no name. The column is an int rather than the enum so that such
    // values can be passed.
    QTest::newRow("3") << 3 << QString();
    QTest::newRow("-1") << -1 << QString();
}

void tst_UserCommands::accessLevelNames()
{
    QFETCH(int, level);
    QFETCH(QString, name);
    QCOMPARE(VeskOperations::accessLevelName(level), name);
}

void tst_UserCommands::failedFirstExecution_data()
{
    QTest::addColumn<Build>("build");
    // Runs between the check and the push, as another edit could.
    QTest::addColumn<Prepare>("interfere");
    // There is room when the command is checked, and the array is filled only afterwards, so
    // creation has to fail during execution instead of being refused beforehand.
    QTest::newRow("create into a full array") << Build([](const Users &) {
        return new CreateUserCommand(QStringLiteral("Noor"), User::Schedule, NewDigest);
    }) << Prepare([](const Users &) { fillUsers(); });
    QTest::newRow("delete of a user gone") << Build([](const Users &u) {
        return new DeleteUserCommand(qint32(u.scheduler));
    }) << Prepare([](const Users &u) { removeUser(u.scheduler); });
    // This row and the next take away one of the two users the command needs, so both halves of
    // the combined step are seen to fail.
    QTest::newRow("promote with the Admin gone") << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), qint32(u.scheduler));
    }) << Prepare([](const Users &u) { removeUser(u.admin); });
    QTest::newRow("promote of a user gone") << Build([](const Users &u) {
        return new DeleteAndPromoteUserCommand(qint32(u.admin), qint32(u.scheduler));
    }) << Prepare([](const Users &u) { removeUser(u.scheduler); });
    QTest::newRow("edit of a user gone") << Build([](const Users &u) {
        return new EditUserCommand(qint32(u.operatorUser), QStringLiteral("Olga"), User::Override, NewDigest);
    }) << Prepare([](const Users &u) { removeUser(u.operatorUser); });
}

void tst_UserCommands::failedFirstExecution()
{
    QFETCH(Build, build);
    QFETCH(Prepare, interfere);
    ShowSnapshot::verifyFailedFirstExecution(stack(), build(m_users), [&] { interfere(m_users); });
    QCOMPARE(stack()->count(), 0);
    // Queued announcements are delivered first. Without this the list would be empty even if a
    // creation had been announced.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_created->ids.isEmpty());
}

namespace {

// Kept outside the test class because a Qt message handler is a plain function pointer and cannot
// capture a local list.
QStringList g_log;

void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}

} // namespace

// Neither the commands' texts, nor what the shell's hooks are handed, nor the log carries a
// digest in any common spelling, after success or failure.
void tst_UserCommands::digestsNeverShown()
{
    QStringList shown;
    // The hooks belong to the ArchiveCommand class and not to one command. They refer to the local
    // list shown, so they are cleared further down once the commands have run.
    ArchiveCommand::afterCommandHook = [&](ArchiveCommand *c) { shown << c->text(); };
    ArchiveCommand::archiveExceptionHook = [&](ArchiveCommand *c, const Archive::archive_exception &e) {
        shown << c->text() << QString::fromLatin1(e.what());
    };
    ArchiveCommand::otherExceptionHook = [&](ArchiveCommand *c) { shown << c->text(); };
    g_log.clear();
    const QtMessageHandler previous = qInstallMessageHandler(recordMessage);

    QVERIFY(push(new CreateUserCommand(QStringLiteral("Noor"), User::Schedule, NewDigest)));
    QVERIFY(push(new EditUserCommand(qint32(m_users.admin), QStringLiteral("Ada"), User::Admin, NewDigest)));
    stack()->undo();
    stack()->redo();
    // The check passes while the user still exists, and then the user is removed. The command goes
    // straight onto the stack because push() would check it again and refuse it, and the exception
    // hooks would have nothing to report.
    auto *failing = new EditUserCommand(qint32(m_users.operatorUser), QStringLiteral("Olu"), User::Override, NewDigest);
    QVERIFY(failing->canExecute());
    removeUser(m_users.operatorUser);
    stack()->push(failing);

    qInstallMessageHandler(previous);
    ArchiveCommand::afterCommandHook = nullptr;
    ArchiveCommand::archiveExceptionHook = nullptr;
    ArchiveCommand::otherExceptionHook = nullptr;

    // Two pushes, an undo, a redo and the failing push make five steps that should reach a hook.
    // Without this check the search below would also pass if no hook had ever been called.
    QVERIFY(shown.size() >= 5);
    const QString all = (shown + g_log).join(QLatin1Char('\n'));
    for (const QByteArray &digest : {AdminDigest, NewDigest}) {
        for (const QByteArray &form : {digest.toHex(), digest.toHex().toUpper(), digest.toBase64(), digest})
            QVERIFY2(!all.contains(QString::fromLatin1(form), Qt::CaseInsensitive), form.constData());
    }
}

QTEST_MAIN(tst_UserCommands)
#include "tst_usercommands.moc"
