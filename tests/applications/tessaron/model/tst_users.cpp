/*
 * Checks how passwords are hashed and salted, and how users and the password store are read,
 * written and counted. Expected hashes are computed independently by a Python process, so the
 * tests fix the exact byte order of salts, text and nonce. Stream tests write a file into a
 * directory made anew for each test, partly field by field to imitate older versions, and read it
 * back. The current salts are shared state: initTestCase() sets them and cleanup() puts them back
 * after each test.
 */
#include "model/loginsalts.h"
#include "model/passworddigest.h"
#include "model/passwordstore.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/showmodelregistry.h"
#include "model/user.h"

#include "archive/archive.h"
#include "settings/versionedsettings.h"
#include "streamfiletesthelpers.h"
#include "streams/streamcontainers.h"

#include <QProcess>
#include <QtTest>

using namespace Vesk;

namespace {

// Written right after an object and read back after it. If reading the object takes too many or
// too few bytes, this value no longer matches.
constexpr quint32 Sentinel = 0xC0FFEE;

// SHA-256 of the parts, in order, computed by Python's hashlib.
QByteArray pythonSha256(const QList<QByteArray> &parts)
{
    // The bytes travel as hexadecimal because a command line argument cannot carry a zero byte,
    // and one of the salts contains some.
    QStringList hexParts;
    for (const QByteArray &part : parts)
        hexParts << QString::fromLatin1(part.toHex());
    QProcess python;
    // The parts are joined by spaces into a single argument. bytes.fromhex() skips the spaces, so
    // the script hashes the parts as one run of bytes, and an empty part adds nothing.
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import hashlib,sys\n"
                                 "h=hashlib.sha256()\n"
                                 "[h.update(bytes.fromhex(p)) for p in sys.argv[1:]]\n"
                                 "print(h.hexdigest())"),
                  hexParts.join(QLatin1Char(' '))});
    // If python3 is missing or does not answer within 30 seconds, the output is empty or
    // incomplete and the comparison in the caller fails.
    python.waitForFinished(30000);
    return QByteArray::fromHex(python.readAllStandardOutput().trimmed());
}

} // namespace

class tst_Users : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void hashPasswordMatchesHashlib_data();
    void hashPasswordMatchesHashlib();
    void loginDigestMatchesHashlib_data();
    void loginDigestMatchesHashlib();
    void saltsFromSettings();
    void defaultUser();
    void userVersions_data();
    void userVersions();
    void userRoundTrip_data();
    void userRoundTrip();
    void adminCount();
    void passwordStoreEntries();
    void passwordStoreReadsPasswordText();
    void passwordStoreRoundTrip_data();
    void passwordStoreRoundTrip();
    void damagedHashIsDropped();

private:
    QScopedPointer<QTemporaryDir> m_dir;
    QTemporaryDir m_settingsDir;
    LoginSalts m_salts;
};

void tst_Users::initTestCase()
{
    registerShowModelClasses();
    QStandardPaths::setTestModeEnabled(true);
    // This has to run before a settings object is created, because setPath() does not affect
    // existing ones. It points the native user settings at a temporary directory.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
    // The tests use salts of their own.
    m_salts = {QByteArrayLiteral("0123456789abcde"), QByteArray("\x00\xff\x10test-salt-B", 15)};
    LoginSalts::setCurrent(m_salts);
}

void tst_Users::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_Users::cleanup()
{
    // saltsFromSettings() replaces the current salts. Qt Test calls cleanup() after a failed test
    // too, so the tests that follow find the usual ones.
    LoginSalts::setCurrent(m_salts);
}

void tst_Users::hashPasswordMatchesHashlib_data()
{
    QTest::addColumn<QString>("text");
    // An empty password still has a hash of 32 bytes, made from the 30 bytes of the two salts.
    QTest::newRow("empty: the two salts alone") << QString();
    QTest::newRow("ascii") << "secret";
    QTest::newRow("non-ASCII as UTF-8") << "pässwörd ☀";
}

void tst_Users::hashPasswordMatchesHashlib()
{
    QFETCH(QString, text);
    const QByteArray hash = hashPassword(text);
    QCOMPARE(hash.size(), 32);
    QCOMPARE(hash, pythonSha256({m_salts.saltA, text.toUtf8(), m_salts.saltB}));
}

void tst_Users::loginDigestMatchesHashlib_data()
{
    QTest::addColumn<quint32>("nonce");
    QTest::addColumn<QByteArray>("digits");
    QTest::newRow("zero") << 0u << QByteArray("0");
    QTest::newRow("small") << 42u << QByteArray("42");
    // The nonce is hashed as decimal digits, not as four raw bytes. Treated as signed, the largest
    // value would become "-1".
    QTest::newRow("largest") << 4294967295u << QByteArray("4294967295");
}

void tst_Users::loginDigestMatchesHashlib()
{
    QFETCH(quint32, nonce);
    QFETCH(QByteArray, digits);
    const QByteArray hash = hashPassword(QStringLiteral("controller"));
    const QByteArray digest = loginDigestForHash(hash, nonce);
    // The salts stand the other way round than in hashPassword(): saltB comes first and saltA
    // last, with the password hash and the digits between them.
    QCOMPARE(digest, pythonSha256({m_salts.saltB, hash, digits, m_salts.saltA}));
    QCOMPARE(loginDigest(QStringLiteral("controller"), nonce), digest);
    QVERIFY(loginDigest(QStringLiteral("other"), nonce) != digest);
}

void tst_Users::saltsFromSettings()
{
    VersionedSettings settings(SoftwareVersion(2, 7, 7, 0));
    // Nothing has been stored yet, so the built-in salts are used.
    QCOMPARE(LoginSalts::fromSettings(settings).saltA, LoginSalts::builtIn().saltA);
    QCOMPARE(LoginSalts::builtIn().saltA.size(), 15);
    QCOMPARE(LoginSalts::builtIn().saltB.size(), 15);
    // 30 hexadecimal digits give the 15 bytes a salt must have. The fallback works for each salt
    // on its own: this one is used although the other is rejected.
    settings.setValue(LoginSalts::saltAKey(), QStringLiteral("000102030405060708090a0b0c0d0e"));
    settings.setValue(LoginSalts::saltBKey(), QStringLiteral("0001")); // too short: built in
    const LoginSalts salts = LoginSalts::fromSettings(settings);
    QCOMPARE(salts.saltA, QByteArray::fromHex("000102030405060708090a0b0c0d0e"));
    QCOMPARE(salts.saltB, LoginSalts::builtIn().saltB);
    // This value has the 30 characters of a valid salt, but zz is not hexadecimal, so the length
    // of the text alone does not decide.
    settings.setValue(LoginSalts::saltBKey(), QStringLiteral("zz0102030405060708090a0b0c0d0e")); // not hex
    QCOMPARE(LoginSalts::fromSettings(settings).saltB, LoginSalts::builtIn().saltB);

    LoginSalts::setCurrent(salts);
    QCOMPARE(hashPassword(QString()), pythonSha256({salts.saltA, salts.saltB}));
}

void tst_Users::defaultUser()
{
    const User user;
    // A new user is an administrator without a password hash, so code that needs less access has
    // to lower the level itself.
    QCOMPARE(user.number(), quint8(255));
    QCOMPARE(user.accessLevel(), User::Admin);
    QVERIFY(user.passwordHash().isEmpty());
    QVERIFY(user.name().isEmpty());
}

void tst_Users::userVersions_data()
{
    QTest::addColumn<quint16>("version");
    QTest::newRow("188: password text dropped") << quint16(188);
    QTest::newRow("189: hash") << quint16(189);
}

void tst_Users::userVersions()
{
    QFETCH(quint16, version);
    const QByteArray hash = hashPassword(QStringLiteral("x"));
    const auto user = StreamFileTest::readWrittenObject<User>(m_dir->filePath(QStringLiteral("u.tolm")), version,
                                                             [&](OutStream &out) {
                                                                 // The fields are written by hand in file order:
                                                                 // name, number, access level and then the password.
                                                                 // The level 2 must come back as User::Override. A
                                                                 // version 188 file holds text in the last place,
                                                                 // which has to be read past but leaves the hash
                                                                 // empty.
                                                                 out << QStringLiteral("Ann") << quint8(3) << quint8(2);
                                                                 if (version >= 189)
                                                                     out << hash;
                                                                 else
                                                                     out << QStringLiteral("plain text");
                                                             });
    QVERIFY(user);
    QCOMPARE(user->name(), QStringLiteral("Ann"));
    QCOMPARE(user->number(), quint8(3));
    QCOMPARE(user->accessLevel(), User::Override);
    QCOMPARE(user->passwordHash(), version >= 189 ? hash : QByteArray());
}

void tst_Users::userRoundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_Users::userRoundTrip()
{
    QFETCH(bool, text);
    User user;
    user.setName(QStringLiteral("Zoë"));
    user.setNumber(7);
    user.setAccessLevel(User::Schedule);
    user.setPasswordHash(hashPassword(QStringLiteral("pw")));
    // The same two functions serve the binary and the text form; the data row decides which one is
    // used.
    auto write = [&](OutStream &out) {
        out.writeObject(&user);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const auto back = in.readObjectAs<User>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->name(), user.name());
        QCOMPARE(back->number(), quint8(7));
        QCOMPARE(back->accessLevel(), User::Schedule);
        QCOMPARE(back->passwordHash(), user.passwordHash());
    };
    StreamFileTest::writeThenReadIn(text, m_dir->filePath(QStringLiteral("u.tolmt")), write, read);
}

void tst_Users::adminCount()
{
    const int db = ShowDatabase::create();
    QCOMPARE(VeskOperations::adminUserCount(db), 0);
    {
        Archive::EditTransaction transaction(db);
        // One of the four users is an administrator, so the expected count of 1 shows that the
        // level is checked and not just the number of users.
        for (User::AccessLevel level : {User::Override, User::Admin, User::Override, User::Schedule}) {
            auto *user = new User;
            user->setAccessLevel(level);
            // Reset for each user, so that addObject() is not handed the id of the user before.
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(ShowArray::User, id, Archive::ObjectPtr<>(user), db);
        }
        // Not committed yet: the count reads committed users.
        QCOMPARE(VeskOperations::adminUserCount(db), 0);
        transaction.commit();
    }
    QCOMPARE(VeskOperations::adminUserCount(db), 1);
    Archive::deleteDatabase(db);
}

void tst_Users::passwordStoreEntries()
{
    PasswordStore store;
    // The keys share the number 3 and differ in the text. Together with the lookup of number 4 and
    // "A100" at the end, this shows that both parts of the key count.
    const NodeKey first(3, QStringLiteral("A100"));
    const NodeKey second(3, QStringLiteral("A101"));
    QVERIFY(store.loginHash(first).isEmpty());
    store.setPassword(first, QStringLiteral("one"));
    store.setPassword(second, QStringLiteral("two"));
    QCOMPARE(store.loginHash(first), hashPassword(QStringLiteral("one")));
    QCOMPARE(store.loginHash(second), hashPassword(QStringLiteral("two")));
    // A second password for the same key replaces the first, so the store still has two entries.
    store.setPassword(first, QStringLiteral("three"));
    QCOMPARE(store.loginHash(first), hashPassword(QStringLiteral("three")));
    QCOMPARE(store.hashes().size(), size_t(2));
    QVERIFY(store.loginHash(NodeKey(4, QStringLiteral("A100"))).isEmpty());
}

// An older file holds the password text; it is hashed as it is read and written back marked.
void tst_Users::passwordStoreReadsPasswordText()
{
    const NodeKey key(2, QStringLiteral("S-9"));
    const auto store = StreamFileTest::readWrittenObject<PasswordStore>(
        m_dir->filePath(QStringLiteral("p.tolm")), 275, [&](OutStream &out) {
            // The layout is written by hand: an opening tag, the number of entries, a key and a
            // text for each entry, and the closing tag. The count has to match the entries that
            // follow.
            out.writeOpeningTag(8, true);
            out << quint32(1);
            Archive::writeRecord(out, key);
            out << QStringLiteral("old secret");
            out.writeClosingTag(8);
        });
    QVERIFY(store);
    PasswordStore expected;
    expected.setPassword(key, QStringLiteral("old secret"));
    QCOMPARE(store->loginHash(key), expected.loginHash(key));

    // What is saved is the marker and the hash in lowercase hexadecimal.
    StreamFileTest::writeThenRead<StreamFileTest::BinaryForm>(
        m_dir->filePath(QStringLiteral("saved.tolm")), [&](OutStream &out) { store->save(out); },
        [&](BinaryInStream &in) {
            in.readOpeningTag(8);
            quint32 count = 0;
            in >> count;
            QCOMPARE(count, 1u);
            NodeKey readKey;
            Archive::readRecord(in, readKey);
            QCOMPARE(readKey, key);
            QString value;
            in >> value;
            // The marker tells a hash from password text on the next reading. Without it the
            // hexadecimal digits would themselves be hashed as if they were a password.
            QCOMPARE(value, PasswordStore::HashMarker + QString::fromLatin1(expected.loginHash(key).toHex()));
            QVERIFY(!value.contains(QStringLiteral("old secret")));
        });
}

void tst_Users::passwordStoreRoundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_Users::passwordStoreRoundTrip()
{
    QFETCH(bool, text);
    PasswordStore store;
    store.setPassword(NodeKey(1, QStringLiteral("X")), QStringLiteral("a"));
    // An empty password is an entry too, with the hash of the salts alone, and must survive the
    // round trip along with the non-ASCII key.
    store.setPassword(NodeKey(255, QStringLiteral("Ü-2")), QString());
    auto write = [&](OutStream &out) {
        out.writeObject(&store);
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const auto back = in.readObjectAs<PasswordStore>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->hashes(), store.hashes());
    };
    StreamFileTest::writeThenReadIn(text, m_dir->filePath(QStringLiteral("p.tolmt")), write, read);
}

void tst_Users::damagedHashIsDropped()
{
    const QString good = PasswordStore::HashMarker + QString::fromLatin1(hashPassword(QStringLiteral("g")).toHex());
    // The first value has too few digits. The second is the marker followed by the good value
    // without its first character, in uppercase. Neither is treated as password text and hashed;
    // their entries are left out and the rest of the file is still read.
    const QStringList values = {PasswordStore::HashMarker + QStringLiteral("abcd"),
                                PasswordStore::HashMarker + good.mid(1).toUpper(), good};
    const auto store = StreamFileTest::readWrittenObject<PasswordStore>(
        m_dir->filePath(QStringLiteral("d.tolm")), 275, [&](OutStream &out) {
            out.writeOpeningTag(8, true);
            out << quint32(values.size());
            for (int i = 0; i < values.size(); ++i) {
                // The index serves as the key text, so the good value, the last of the three, is
                // looked up under "2".
                Archive::writeRecord(out, NodeKey(1, QString::number(i)));
                out << values[i];
            }
            out.writeClosingTag(8);
        });
    QVERIFY(store);
    QCOMPARE(store->hashes().size(), size_t(1));
    QCOMPARE(store->loginHash(NodeKey(1, QStringLiteral("2"))), hashPassword(QStringLiteral("g")));
}

QTEST_GUILESS_MAIN(tst_Users)
#include "tst_users.moc"
