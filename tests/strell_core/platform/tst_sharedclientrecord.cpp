/*
 * Checks the record by which a running program shows other processes its identity and project,
 * first as bytes and then as a System V shared memory segment. The layout tests write into a plain
 * array and compare the bytes at fixed offsets. The segment tests follow the path from key to key
 * file, from there to the segment's id and then to the attached memory. They open records in
 * forked children, whose exit code is 0 on success and otherwise tells which step failed. The key
 * files lie below XDG_RUNTIME_DIR, which must point to a temporary folder before a test asks for
 * one.
 */
#include "platform/sharedclientrecord.h"

#include "platform/crashhandover.h"
#include "streams/productconstants.h"

#include "forkedchild.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cstring>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

using Record = std::array<unsigned char, SharedClientRecord::Size>;

namespace {

// Names the segment in the key's file, as the program does.
bool nameSegment(const QString &key, int id)
{
    // The file holds the id as decimal text and a newline. WriteOnly truncates, so an id named
    // earlier is replaced.
    QFile file(SharedClientRecord::segmentFile(key));
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray::number(id) + '\n') > 0;
}

} // namespace

class tst_SharedClientRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void identityAtItsOffsets_data();
    void identityAtItsOffsets();
    void tagInMachineOrder();
    void textThatDoesNotFitLeavesTheField_data();
    void textThatDoesNotFitLeavesTheField();
    void projectFolder_data();
    void projectFolder();
    void nullUuidLeavesZeros();
    void segmentKeyNamesVersionAndProcess();
    void noKeyNoRecord();
    void createdZeroFilledAndSeenByAnotherProcess();
    void existingSegmentIsAttachedNotCleared();
    void keyFileLiesInThePrivateFolder();
    void youngKeyFileWithoutSegmentStays();
    void foreignSegmentIsRefused_data();
    void foreignSegmentIsRefused();
    void segmentUnderACollidingKeyIsLeftAlone();

    // QtTest calls this slot before the others, wherever it is declared.
    void initTestCase();

private:
    // Stands in for the user's runtime folder; it lives as long as the test object and takes the
    // key files with it when it is removed.
    QTemporaryDir m_runtime;

    static SharedClientRecord::Identity identity()
    {
        SharedClientRecord::Identity id;
        id.shortName = QStringLiteral("Tessaron");
        id.fullName = QStringLiteral("Velmora Tessaron");
        id.brandName = QStringLiteral("Velmora");
        id.fileSuffix = QStringLiteral("tsn");
        id.archiveMember = QStringLiteral("archive.suld");
        // The last part is 65 in decimal: the record holds it as the byte 0x41, the segment's key
        // spells it "65".
        id.version = SoftwareVersion(2, 7, 7, 0x41);
        id.buildNumber = QStringLiteral("4711");
        id.projectTag = SharedClientRecord::tag("Suld");
        return id;
    }

    // Copies a field out of the record. Nothing is checked here, so offset plus width must stay
    // within the record's size.
    static QByteArray bytes(const Record &record, int offset, int width)
    {
        return QByteArray(reinterpret_cast<const char *>(record.data()) + offset, width);
    }

    // Fills the text with zeros up to the field's width, which must not be smaller than the text.
    static QByteArray padded(const QByteArray &text, int width) { return text + QByteArray(width - text.size(), '\0'); }
};

void tst_SharedClientRecord::identityAtItsOffsets_data()
{
    // The fields follow each other without gaps: 32 + 32 = 64, then 80, 84, 116, 120 and 152. The
    // four bytes at 152 are the project tag, which tagInMachineOrder() checks; the folder ends at
    // 172 + 256 = 428.
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("short name") << 0 << 32 << QByteArray("Tessaron");
    QTest::newRow("full name") << 32 << 32 << QByteArray("Velmora Tessaron");
    QTest::newRow("brand") << 64 << 16 << QByteArray("Velmora");
    QTest::newRow("suffix") << 80 << 4 << QByteArray("tsn");
    QTest::newRow("archive member") << 84 << 32 << QByteArray("archive.suld");
    QTest::newRow("version") << 116 << 4 << QByteArray("\x02\x07\x07\x41", 4);
    QTest::newRow("build number") << 120 << 32 << QByteArray("4711");
    // An empty content is padded to zeros, so these two rows demand that writing the identity also
    // wipes the project's uuid and folder.
    QTest::newRow("uuid cleared") << 156 << 16 << QByteArray();
    QTest::newRow("folder cleared") << 172 << 256 << QByteArray();
}

// Written over a record full of 0xff, so that every byte a field owns is seen written.
void tst_SharedClientRecord::identityAtItsOffsets()
{
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(QByteArray, content);
    Record record;
    record.fill(0xff);
    SharedClientRecord::writeIdentity(record.data(), identity());
    QCOMPARE(bytes(record, offset, width), padded(content, width));
    QCOMPARE(SharedClientRecord::readVersion(record.data()), SoftwareVersion(2, 7, 7, 0x41));
}

void tst_SharedClientRecord::tagInMachineOrder()
{
    Record record{};
    SharedClientRecord::writeIdentity(record.data(), identity());
    // The four letters as one number, the first in the highest byte: S is 0x53, u 0x75, l 0x6C, d
    // 0x64. The record holds it in the machine's byte order, so a little-endian machine has 0x64
    // first; comparing with the number's own memory is right on either kind.
    const quint32 expected = 0x53756C64;
    QCOMPARE(bytes(record, 152, 4), QByteArray(reinterpret_cast<const char *>(&expected), 4));
    QCOMPARE(SharedClientRecord::readTag(record.data()), expected);
    QCOMPARE(SharedClientRecord::tag("Tolm"), quint32(0x546F6C6D));
}

void tst_SharedClientRecord::textThatDoesNotFitLeavesTheField_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("stored");
    // The length is given because a QByteArray made from the literal alone would stop at the zero,
    // which is part of what is checked.
    QTest::newRow("three letters") << QStringLiteral("abc") << QByteArray("abc\0", 4);
    // Four bytes would fill the field and leave no room for the closing zero. The earlier "tsn"
    // stays; the text is not cut to "abc".
    QTest::newRow("four letters") << QStringLiteral("abcd") << QByteArray("tsn\0", 4);
    // Two bytes each in UTF-8: four bytes leave no room for the zero.
    QTest::newRow("two umlauts") << QStringLiteral("\u00e4\u00f6") << QByteArray("tsn\0", 4);
}

void tst_SharedClientRecord::textThatDoesNotFitLeavesTheField()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, stored);
    Record record{};
    // The first write puts "tsn" into the field. Over zeros alone, a field left as it was could
    // not be told from one that was cleared.
    SharedClientRecord::writeIdentity(record.data(), identity());
    SharedClientRecord::Identity changed = identity();
    changed.fileSuffix = suffix;
    SharedClientRecord::writeIdentity(record.data(), changed);
    QCOMPARE(bytes(record, 80, 4), stored);
}

void tst_SharedClientRecord::projectFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("stored");
    // Five bytes: with 250 letters that makes 255, which fits the field of 256 with its closing
    // zero; with 251 letters the zero has no room.
    const QString stem = QStringLiteral("/tmp/");
    QTest::newRow("255 bytes") << stem + QString(250, QLatin1Char('a')) << true;
    QTest::newRow("256 bytes") << stem + QString(251, QLatin1Char('a')) << false;
    // 127 two-byte characters and "/": 255 bytes although only 128 characters.
    QTest::newRow("255 bytes of UTF-8") << QLatin1Char('/') + QString(127, QChar(0x00e9)) << true;
    QTest::newRow("256 bytes of UTF-8") << QLatin1String("//") + QString(127, QChar(0x00e9)) << false;
    QTest::newRow("empty") << QString() << false;
}

void tst_SharedClientRecord::projectFolder()
{
    QFETCH(QString, folder);
    QFETCH(bool, stored);
    Record record{};
    SharedClientRecord::writeIdentity(record.data(), identity());
    const QUuid uuid = QUuid::createUuid();
    // An earlier project's folder must not survive the change.
    SharedClientRecord::writeProject(record.data(), QStringLiteral("/earlier"), QUuid::createUuid());
    SharedClientRecord::writeProject(record.data(), folder, uuid);
    // A folder that does not fit empties the field, unlike the identity's texts, which keep the
    // old value. Readers thus never see the former project's folder beside the new uuid.
    const QByteArray expected = stored ? folder.toUtf8() : QByteArray();
    QCOMPARE(bytes(record, 172, 256), padded(expected, 256));
    // The uuid is stored even if the folder was refused. RFC 4122 fixes the order of its bytes, so
    // they do not depend on the machine.
    QCOMPARE(bytes(record, 156, 16), uuid.toRfc4122());
    QCOMPARE(SharedClientRecord::readText(record.data(), SharedClientRecord::ProjectFolder),
             stored ? folder : QString());
    QCOMPARE(SharedClientRecord::readUuid(record.data()), uuid);
    // Changing the project must leave the identity at the front of the record alone.
    QCOMPARE(bytes(record, 0, 8), QByteArray("Tessaron"));
}

void tst_SharedClientRecord::nullUuidLeavesZeros()
{
    Record record{};
    // A real uuid is written first, so the zeros found afterwards must come from the second call.
    SharedClientRecord::writeProject(record.data(), QStringLiteral("/work"), QUuid::createUuid());
    SharedClientRecord::writeProject(record.data(), QStringLiteral("/work"), QUuid());
    QCOMPARE(bytes(record, 156, 16), QByteArray(16, '\0'));
    QVERIFY(SharedClientRecord::readUuid(record.data()).isNull());
}

void tst_SharedClientRecord::segmentKeyNamesVersionAndProcess()
{
    // The version's parts are written in decimal, 0x41 as 65, and a last part of 0 is not dropped.
    QCOMPARE(SharedClientRecord::segmentKey(SoftwareVersion(2, 7, 7, 0x41), 4242),
             QStringLiteral("VelmoraOrvikSMKey_v2.7.7.65_4242"));
    QCOMPARE(SharedClientRecord::segmentKey(SoftwareVersion(2, 7, 7, 0), 4242),
             QStringLiteral("VelmoraOrvikSMKey_v2.7.7.0_4242"));
}

// Each of the following runs in a forked child: the process has one segment object, fixed by
// its first key, exactly as the programs have.
void tst_SharedClientRecord::noKeyNoRecord()
{
    // Asking for the record before a key was set must give null and not create a segment on the
    // way.
    QCOMPARE(ForkedChild::exitCode([] { return SharedClientRecord::sharedClientInfo() ? 1 : 0; }), 0);
}

// Made zero-filled under the process's key; a second open returns the same memory, and another
// process attached to the key sees what was written.
void tst_SharedClientRecord::createdZeroFilledAndSeenByAnotherProcess()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The children share no ordinary memory with the test, so the reader hands over the bytes it
    // saw in this file.
    const QString seen = folder.filePath(QStringLiteral("seen"));
    const int code = ForkedChild::exitCode([&seen] {
        // The child's own pid, taken here and captured below because the reader is one more fork
        // with a pid of its own.
        const qint64 pid = QCoreApplication::applicationPid();
        unsigned char *record = SharedClientRecord::setSharedClientInfoKey(pid);
        if (!record)
            return 1;
        if (QByteArray(reinterpret_cast<const char *>(record), int(SharedClientRecord::Size))
            != QByteArray(int(SharedClientRecord::Size), '\0'))
            return 2;
        // The second open passes an empty key and still gets the same address: once the process
        // has its record, a later key does not matter.
        if (SharedClientRecord::sharedClientInfo() != record
            || SharedClientRecord::openSharedClientInfo(int(SharedClientRecord::Size), QString()) != record)
            return 3;
        SharedClientRecord::writeText(record, SharedClientRecord::ShortName, QStringLiteral("Tessaron"));
        // The reader: a process of its own, finding the segment by the key's file alone.
        const int reader = ForkedChild::exitCode([pid, &seen] {
            const int id = SharedClientRecord::segmentId(SharedClientRecord::segmentFile(SharedClientRecord::segmentKey(Product::softwareVersion(), pid)));
            // shmat() reports failure as address -1, not as null. A missing id is mapped to the
            // same value, so one check covers both.
            const void *other = id == -1 ? reinterpret_cast<void *>(-1) : ::shmat(id, nullptr, SHM_RDONLY);
            if (other == reinterpret_cast<void *>(-1))
                return 1;
            QFile out(seen);
            if (!out.open(QIODevice::WriteOnly))
                return 2;
            out.write(static_cast<const char *>(other), qint64(SharedClientRecord::Size));
            return 0;
        });
        // Closed only after the reader has ended, as the reader must find the segment while its
        // owner still holds it.
        SharedClientRecord::closeSharedClientInfo();
        // The reader's codes are moved up by ten, so that its 2 becomes 12 and is not mistaken for
        // the 2 returned above.
        return reader == 0 ? 0 : 10 + reader;
    });
    QCOMPARE(code, 0);
    QFile in(seen);
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    QVERIFY(bytes.size() >= int(SharedClientRecord::Size));
    // The ninth byte is the zero that closes the name.
    QCOMPARE(bytes.left(9), QByteArray("Tessaron\0", 9));
}

// A segment of this user's that the key's file names is taken as it is.
void tst_SharedClientRecord::existingSegmentIsAttachedNotCleared()
{
    // The key ends in the pid of this process, which also makes the segment; the child that opens
    // it below has another pid.
    const QString key = QStringLiteral("VelmoraOrvikSMKey_test_%1").arg(QCoreApplication::applicationPid());
    const int id = ::shmget(IPC_PRIVATE, SharedClientRecord::Size, IPC_CREAT | 0600);
    QVERIFY(id != -1);
    // A System V segment outlives its processes until it is removed, so the guard also covers the
    // checks that leave the function early.
    auto remove = qScopeGuard([id] { ::shmctl(id, IPC_RMID, nullptr); });
    void *earlier = ::shmat(id, nullptr, 0);
    QVERIFY(earlier != reinterpret_cast<void *>(-1));
    // A pattern other than zero, so that a segment cleared or replaced on opening would show in
    // the child's loop.
    std::memset(earlier, 0xab, SharedClientRecord::Size);
    ::shmdt(earlier);
    QVERIFY(nameSegment(key, id));
    const int code = ForkedChild::exitCode([&key] {
        unsigned char *record = SharedClientRecord::openSharedClientInfo(int(SharedClientRecord::Size), key);
        if (!record)
            return 1;
        for (std::size_t i = 0; i < SharedClientRecord::Size; ++i) {
            if (record[i] != 0xab)
                return 2;
        }
        const bool same = SharedClientRecord::openSharedClientInfo(int(SharedClientRecord::Size), key) == record;
        SharedClientRecord::closeSharedClientInfo();
        return same ? 0 : 3;
    });
    QCOMPARE(code, 0);
}

// Another program's segments under every IPC key the next key files' inodes would give (tmpfs
// numbers new inodes in turn on one processor, so they are known beforehand) neither keep the
// program from its record nor are touched: the record is made under no key at all.
void tst_SharedClientRecord::segmentUnderACollidingKeyIsLeftAlone()
{
    // Several in a row, so that the key file still meets a planted key if a few other files take
    // an inode before it.
    constexpr int Planted = 8;
    const int code = ForkedChild::exitCode([] {
        QTemporaryDir runtime(QStringLiteral("/dev/shm/tst_sharedclientrecord-XXXXXX"));
        if (!runtime.isValid())
            return 2;
        // Set in the child only, so the other tests keep their folder. It must come before
        // privateFolder(), which is meant to lie in this tmpfs.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
        const QString folder = CrashHandover::privateFolder();
        if (folder.isEmpty())
            return 3;
        // The probe file shows the device number and a fresh inode number of the folder where the
        // key file will be made; the next inodes are counted on from it.
        const QByteArray probe = QFile::encodeName(folder + QStringLiteral("/probe"));
        QFile(QFile::decodeName(probe)).open(QIODevice::WriteOnly);
        struct stat seen;
        if (::stat(probe.constData(), &seen) != 0)
            return 4;
        std::array<int, Planted> planted{};
        // Entries not reached yet are 0 and a failed one is -1; both are passed over when a step
        // returns early.
        auto removePlanted = qScopeGuard([&planted] {
            for (int id : planted) {
                if (id > 0)
                    ::shmctl(id, IPC_RMID, nullptr);
            }
        });
        for (int i = 0; i < Planted; ++i) {
            const ino_t inode = seen.st_ino + ino_t(i) + 1;
            // Built as ftok() does it with the project letter Q: 16 bits of the inode, 8 of the
            // device, then the letter. Inode 0x1234 on device 0x1a gives 0x511a1234.
            const key_t key = key_t((inode & 0xffff) | ((seen.st_dev & 0xff) << 16) | (key_t('Q') << 24));
            // IPC_EXCL makes the call fail if the key is already in use, so the test never fills
            // or removes a segment that it did not make.
            planted[std::size_t(i)] = ::shmget(key, SharedClientRecord::Size, IPC_CREAT | IPC_EXCL | 0600);
            void *memory = planted[std::size_t(i)] == -1 ? reinterpret_cast<void *>(-1) : ::shmat(planted[std::size_t(i)], nullptr, 0);
            if (memory == reinterpret_cast<void *>(-1))
                return 5;
            std::memset(memory, 0xab, SharedClientRecord::Size);
            ::shmdt(memory);
        }
        const qint64 pid = QCoreApplication::applicationPid();
        unsigned char *record = SharedClientRecord::setSharedClientInfoKey(pid);
        if (!record)
            return 7;
        // A planted segment would show 0xab here; a new one starts with zeros.
        if (record[0] != 0)
            return 8;
        // The id is read back from the key file, to prove that the record in use is none of the
        // planted ones.
        const int own = SharedClientRecord::segmentId(SharedClientRecord::segmentFile(SharedClientRecord::segmentKey(Product::softwareVersion(), pid)));
        for (int id : planted) {
            if (id == own)
                return 11;
            auto *other = static_cast<unsigned char *>(::shmat(id, nullptr, SHM_RDONLY));
            if (other == reinterpret_cast<unsigned char *>(-1))
                return 9;
            // The first and the last byte stand for the whole: clearing the segment or writing a
            // name at its start would change them.
            const bool untouched = other[0] == 0xab && other[SharedClientRecord::Size - 1] == 0xab;
            ::shmdt(other);
            if (!untouched)
                return 10;
        }
        SharedClientRecord::closeSharedClientInfo();
        return 0;
    });
    QCOMPARE(code, 0);
}

void tst_SharedClientRecord::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    // The forked children inherit the variable, so they and the test work out the same key files.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

// Where no other user can make it first, nor learn the segment's key from it.
void tst_SharedClientRecord::keyFileLiesInThePrivateFolder()
{
    const QString key = SharedClientRecord::segmentKey(SoftwareVersion(2, 7, 7, 0), 4312);
    const QString file = SharedClientRecord::segmentFile(key);
    QCOMPARE(QFileInfo(file).path(), CrashHandover::privateFolder());
    QCOMPARE(QFileInfo(file).fileName(),
             QStringLiteral("qipc_sharedmemory_VelmoraOrvikSMKeyv")
                 + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex()));
    QVERIFY(!file.startsWith(QDir::tempPath() + QStringLiteral("/qipc")));
}

// A start makes its key file before its segment: a key file without one is left while it is
// young, and goes once it is old.
void tst_SharedClientRecord::youngKeyFileWithoutSegmentStays()
{
    // The folder has to exist before the key file can be made by hand below.
    QVERIFY(CrashHandover::preparePrivateFolder(CrashHandover::privateFolder()));
    const QString file = SharedClientRecord::segmentFile(SharedClientRecord::segmentKey(SoftwareVersion(2, 7, 7, 0), 4313));
    QFile keyFile(file);
    QVERIFY(keyFile.open(QIODevice::WriteOnly));
    keyFile.close();
    // The file is empty, so it names no segment; this is the state between the two steps of a
    // start.
    QCOMPARE(SharedClientRecord::segmentId(file), -1);
    SharedClientRecord::removeAbandonedRecords();
    QVERIFY(QFileInfo::exists(file));
    // setFileTime() needs an open file. The time is moved back by a minute instead of waiting, and
    // the second clean-up then takes the file for old.
    QVERIFY(keyFile.open(QIODevice::ReadWrite));
    QVERIFY(keyFile.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    keyFile.close();
    SharedClientRecord::removeAbandonedRecords();
    QVERIFY(!QFileInfo::exists(file));
}

// The segment the key's file names is another user's (its id came free and was given again),
// 0666 with words of its own; or the user's own segment is open to all, or was made by another
// program of the user's (a stale key file naming an id given again). The program never
// attaches it: it makes a segment of its own and names it in the file, and a reader (the monitor,
// the reporter) refuses the other one.
void tst_SharedClientRecord::foreignSegmentIsRefused_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<int>("mode");
    QTest::newRow("another user's, open to all") << true << 0666;
    QTest::newRow("another user's, private") << true << 0600;
    QTest::newRow("own, open to all") << false << 0666;
    // Owner and mode are what the program's own segment would have, so only its maker gives it
    // away: the key carries the pid of the child below, but a fork of that child makes the
    // segment. In existingSegmentIsAttachedNotCleared() the two pids agree.
    QTest::newRow("own, private, made by another process") << false << 0600;
}

void tst_SharedClientRecord::foreignSegmentIsRefused()
{
    QFETCH(bool, otherUser);
    QFETCH(int, mode);
    // Without root the planting child could not change its user, so these rows are skipped and the
    // two others still run.
    if (otherUser && ::geteuid() != 0)
        QSKIP("only root can act as another user");
    constexpr uid_t Nobody = 65534;
    // Carries the planted segment's id, as an exit code has room for 8 bits only. The pipe is made
    // before the forks, so that the children inherit both ends.
    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    auto closeChannel = qScopeGuard([&channel] {
        ::close(channel[0]);
        ::close(channel[1]);
    });
    const int code = ForkedChild::exitCode([&] {
        const qint64 pid = QCoreApplication::applicationPid();
        const QString key = SharedClientRecord::segmentKey(Product::softwareVersion(), pid);
        const QString file = SharedClientRecord::segmentFile(key);
        // Planted by a process of its own: giving up root cannot be undone, and the program under
        // test must keep its user.
        const int planted = ForkedChild::exitCode([&] {
            // The group goes first, because after setuid() the process no longer has the right to
            // change it.
            if (otherUser && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
                return 1;
            const int id = ::shmget(IPC_PRIVATE, SharedClientRecord::Size, IPC_CREAT | mode);
            void *memory = id == -1 ? reinterpret_cast<void *>(-1) : ::shmat(id, nullptr, 0);
            if (memory == reinterpret_cast<void *>(-1))
                return 2;
            // Thirteen characters and the closing zero. The first byte is neither 0 nor 'T', so
            // the checks below can tell this segment from a new record and from a named one.
            std::memcpy(memory, "Call 0100 555", 14);
            ::shmdt(memory);
            return ::write(channel[1], &id, sizeof id) == ssize_t(sizeof id) ? 0 : 3;
        });
        // Must be checked before the read: if nothing was written, read() would wait forever,
        // since this process holds the write end open itself.
        if (planted != 0)
            return 10 + planted;
        int plantedId = -1;
        if (::read(channel[0], &plantedId, sizeof plantedId) != ssize_t(sizeof plantedId))
            return 2;
        auto removePlanted = qScopeGuard([plantedId] { ::shmctl(plantedId, IPC_RMID, nullptr); });
        if (!nameSegment(key, plantedId))
            return 1;
        // The user's own is held by a program of the user's that still runs, else it would be
        // removed as abandoned.
        const int holders = otherUser ? 0 : 1;
        // Attached and not detached again, so this process counts as the one holder until it ends.
        if (!otherUser && ::shmat(plantedId, nullptr, SHM_RDONLY) == reinterpret_cast<void *>(-1))
            return 9;

        // A reader of the record refuses it.
        const int reader = ForkedChild::exitCode([pid] { return SharedClientRecord::attachSharedClientInfo(pid) ? 1 : 0; });
        if (reader != 0)
            return 20 + reader;
        unsigned char *record = SharedClientRecord::setSharedClientInfoKey(pid);
        if (!record)
            return 3;
        // The new record starts with zeros; the planted one would show 'C'.
        if (record[0] != 0)
            return 4;
        const int id = SharedClientRecord::segmentId(file);
        shmid_ds info;
        // The key file must now name another segment than the planted one, and that segment must
        // exist.
        if (id == -1 || id == plantedId || ::shmctl(id, IPC_STAT, &info) != 0)
            return 5;
        if (info.shm_perm.uid != ::geteuid() || (info.shm_perm.mode & 0777) != 0600)
            return 6;
        // Refusing the planted segment must not remove it either.
        if (::shmctl(plantedId, IPC_STAT, &info) != 0)
            return 7;
        // The forks that ran in between have ended, so only the test's own attachment may be left.
        // One more would mean that the program had attached the segment and kept it.
        if (info.shm_nattch != shmatt_t(holders))
            return 8;
        // The monitor and the reporter find the program's own.
        const int second = ForkedChild::exitCode([pid] {
            unsigned char *seen = SharedClientRecord::attachSharedClientInfo(pid);
            return seen && seen[0] == 'T' ? 0 : 1;
        });
        SharedClientRecord::writeText(record, SharedClientRecord::ShortName, QStringLiteral("Tessaron"));
        const int third = ForkedChild::exitCode([pid] {
            unsigned char *seen = SharedClientRecord::attachSharedClientInfo(pid);
            return seen && seen[0] == 'T' ? 0 : 1;
        });
        SharedClientRecord::closeSharedClientInfo();
        // Packs both results into one code: 30 means that the first reader saw a name too early,
        // 33 that neither reader saw one.
        return second == 1 && third == 0 ? 0 : 30 + second * 2 + third;
    });
    QCOMPARE(code, 0);
}

QTEST_GUILESS_MAIN(tst_SharedClientRecord)
#include "tst_sharedclientrecord.moc"
