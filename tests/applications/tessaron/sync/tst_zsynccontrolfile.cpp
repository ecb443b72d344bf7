/*
 * Tests the writing of zsync control files and the two calculations behind it, hash lengths and
 * thread count. Inputs are written to one shared temporary folder, and the control file is read
 * back from the input's path with ".zsync" added. readControlFile splits it into header lines and
 * block table, which are then compared with what the zsyncmake program writes or with a table
 * computed here in the simplest way. QtTest runs a slot ending in _data first and then calls the
 * slot of the same name once per row. The last test covers the error results and what stays on
 * disk after them.
 */
#include "sync/zsynccontrolfile.h"

#include "filetesthelpers.h"
#include "pinnedprocessors.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A control file taken apart. The table is a run of equal entries without separators, so it can
// only be indexed once both byte counts are known from the Hash-Lengths line; with both at 0, rsum
// and checksum return empty arrays.
struct ControlFile
{
    QList<QByteArray> lines; // header lines in order, without the empty line
    QMap<QByteArray, QByteArray> fields;
    QByteArray table;
    int rsumBytes = 0;
    int checksumBytes = 0;

    int entrySize() const { return rsumBytes + checksumBytes; }
    // Each entry holds the rsum first and the checksum right after it. With lengths 2 and 3, block
    // 4 starts at byte 20: its rsum is bytes 20 and 21, its checksum bytes 22 to 24.
    QByteArray rsum(int block) const { return table.mid(block * entrySize(), rsumBytes); }
    QByteArray checksum(int block) const { return table.mid(block * entrySize() + rsumBytes, checksumBytes); }
};

// Returns a ControlFile with everything empty or zero when there is no empty line, so a malformed
// file shows up as failed comparisons in the caller.
ControlFile readControlFile(const QString &path)
{
    ControlFile control;
    const QByteArray bytes = FileTest::readFile(path);
    // The first empty line ends the header. The table is binary and may hold the same two bytes by
    // chance, so a search from the end could cut in the wrong place.
    const int end = bytes.indexOf("\n\n");
    if (end < 0)
        return control;
    control.lines = bytes.left(end).split('\n');
    for (const QByteArray &line : qAsConst(control.lines)) {
        const int colon = line.indexOf(": ");
        // Splitting at the first ": " keeps a later one inside the value. A repeated key keeps its
        // last value here, while lines still holds them all.
        control.fields.insert(line.left(colon), line.mid(colon + 2));
    }
    control.table = bytes.mid(end + 2);
    // "1,2,3" gives 2 rsum bytes and 3 checksum bytes; the first number, the sequence matches,
    // does not affect the layout of the table.
    const QList<QByteArray> lengths = control.fields.value("Hash-Lengths").split(',');
    if (lengths.size() == 3) {
        control.rsumBytes = lengths.at(1).toInt();
        control.checksumBytes = lengths.at(2).toInt();
    }
    return control;
}

// Debian's zsyncmake on the same file, in the C locale; the control file's path, empty on failure.
QString zsyncmake(const QString &input, const QString &url, const QString &name, const QString &output)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("zsyncmake"),
                  {QStringLiteral("-Z"), QStringLiteral("-u"), url, QStringLiteral("-f"), name, QStringLiteral("-o"),
                   output, input});
    // waitForFinished also returns false when the program could not be started. The exit code has
    // meaning only after a normal exit, hence the order of the checks.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "zsyncmake:" << process.readAllStandardError();
        return QString();
    }
    return output;
}

// The stored table as the format defines it, computed block by block from the whole input.
QByteArray referenceTable(const QByteArray &content, int blockSize, int rsumBytes, int checksumBytes)
{
    QByteArray table;
    // 2049 bytes in blocks of 2048 give offsets 0 and 2048, so two entries; empty input gives an
    // empty table.
    for (int offset = 0; offset < content.size(); offset += blockSize) {
        QByteArray block = content.mid(offset, blockSize);
        // Fills a short last block with zero bytes so that the loop below can read blockSize
        // bytes; a full block gets nothing appended.
        block.append(QByteArray(blockSize - block.size(), '\0'));
        quint32 a = 0;
        quint32 b = 0;
        for (int i = 0; i < blockSize; ++i) {
            a += uchar(block.at(i));
            // The first byte weighs blockSize and the last one 1. Only the low 16 bits of both
            // sums are stored, so unsigned wrapping would not change the result.
            b += quint32(blockSize - i) * uchar(block.at(i));
        }
        const char rsum[4] = {char((a >> 8) & 0xff), char(a & 0xff), char((b >> 8) & 0xff), char(b & 0xff)};
        // A shortened rsum keeps its last bytes: with 3 of 4, the high byte of a is dropped. The
        // MD4 below is shortened the other way and keeps its first bytes.
        table.append(rsum + 4 - rsumBytes, rsumBytes);
        table.append(QCryptographicHash::hash(block, QCryptographicHash::Md4).left(checksumBytes));
    }
    return table;
}

} // namespace

class tst_ZsyncControlFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void hashLengths_data();
    void hashLengths();
    void blockSizeFollowsLength_data();
    void blockSizeFollowsLength();
    void blockThreadsFollowThePinnedProcessors_data();
    void blockThreadsFollowThePinnedProcessors();
    void agreesWithZsyncmake_data();
    void agreesWithZsyncmake();
    void lastBlockIsPaddedForBlockChecksumsOnly();
    void everyBlockHasItsChecksums_data();
    void everyBlockHasItsChecksums();
    void refusals_data();
    void refusals();

private:
    // Shared by the tests, which therefore use different file names; removed with whatever is left
    // in it when the test object is destroyed.
    QTemporaryDir m_dir;
};

void tst_ZsyncControlFile::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The MTime line must not follow the program's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void tst_ZsyncControlFile::hashLengths_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty") << qint64(0) << 2048 << "1,2,3";
    QTest::newRow("one byte") << qint64(1) << 2048 << "1,2,3";
    QTest::newRow("two bytes") << qint64(2) << 2048 << "1,2,3";
    QTest::newRow("100") << qint64(100) << 2048 << "1,2,4";
    QTest::newRow("4096") << qint64(4096) << 2048 << "1,2,5";
    QTest::newRow("1000000") << qint64(1000000) << 2048 << "1,3,7";
    // From here on the rsum has all 4 bytes of its two 16-bit sums, so only the checksum still
    // grows with the length.
    QTest::newRow("50000000") << qint64(50000000) << 2048 << "1,4,8";
    QTest::newRow("1500000000") << qint64(1500000000) << 4096 << "1,4,9";
    // Needs more than 32 bits: cut to 32, this length would be 705032704.
    QTest::newRow("beyond 4 GiB") << qint64(5000000000) << 4096 << "1,4,10";
}

void tst_ZsyncControlFile::hashLengths()
{
    QFETCH(qint64, length);
    QFETCH(int, blockSize);
    QFETCH(QString, expected);

    const Zsync::HashLengths lengths = Zsync::hashLengths(length, blockSize);
    QCOMPARE(QStringLiteral("%1,%2,%3").arg(lengths.sequenceMatches).arg(lengths.rsumBytes).arg(lengths.checksumBytes),
             expected);
}

void tst_ZsyncControlFile::blockSizeFollowsLength_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("blockSize");

    QTest::newRow("one byte below 100000000") << qint64(99999999) << QByteArray("2048");
    QTest::newRow("100000000") << qint64(100000000) << QByteArray("4096");
}

// Written from real (sparse) files: the size is read from the open input.
void tst_ZsyncControlFile::blockSizeFollowsLength()
{
    QFETCH(qint64, length);
    QFETCH(QByteArray, blockSize);

    const QString path = m_dir.filePath(QStringLiteral("sparse_%1").arg(length));
    {
        // The inner scope closes the file before it is read. Resizing sets the length without
        // writing 100 MB of data.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(length));
    }
    QVERIFY(makeZsyncFile(path, QStringLiteral("media/sparse"), {"sparse"}));
    const ControlFile control = readControlFile(path + ".zsync");
    QCOMPARE(control.fields.value("Blocksize"), blockSize);
    QCOMPARE(control.fields.value("Length"), QByteArray::number(length));
    // Rounds up, as a partial block has an entry too: 99999999 bytes make 48829 blocks of 2048,
    // 100000000 bytes make 24415 of 4096.
    const int blocks = int((length + blockSize.toInt() - 1) / blockSize.toInt());
    QCOMPARE(control.table.size(), blocks * control.entrySize());
    QFile::remove(path);
    QFile::remove(path + ".zsync");
}

void tst_ZsyncControlFile::blockThreadsFollowThePinnedProcessors_data()
{
    QTest::addColumn<int>("pinned");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("threads");
    // The reader keeps one processor of those the program may use for itself.
    QTest::newRow("one processor") << 1 << qint64(64) << 0;
    QTest::newRow("one processor, a large file") << 1 << qint64(100000000) << 0;
    QTest::newRow("two processors, a large file") << 2 << qint64(100000000) << 1;
    QTest::newRow("two processors, a file of one piece") << 2 << qint64(1 << 20) << 0;
}

void tst_ZsyncControlFile::blockThreadsFollowThePinnedProcessors()
{
    QFETCH(int, pinned);
    QFETCH(qint64, length);
    QFETCH(int, threads);
    // Must come before the blockThreads call, whose result is expected to depend on the processors
    // the program may use. Where the pin cannot be had the row is skipped, not failed.
    PinnedProcessors pin(pinned);
    if (!pin.isPinned())
        QSKIP("the test may run on fewer processors than the row pins");
    QCOMPARE(Zsync::blockThreads(length), threads);
}

void tst_ZsyncControlFile::agreesWithZsyncmake_data()
{
    QTest::addColumn<int>("size");

    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one block") << 2048;
    QTest::newRow("two blocks, the second of one byte") << 2049;
    // 3146505 bytes: 1536 full blocks and a last one of 777 bytes.
    QTest::newRow("across read pieces") << 3 * 1024 * 1024 + 777;
}

// Every header line but Hash-Lengths is the same as Debian's zsyncmake writes, and each block's
// checksums agree on the bytes both files store.
void tst_ZsyncControlFile::agreesWithZsyncmake()
{
    QFETCH(int, size);

    const QString path = m_dir.filePath(QStringLiteral("input_%1.tolm").arg(size));
    const QByteArray content = FileTest::randomBytes(size, quint32(size) + 1);
    FileTest::writeFile(path, content);
    // The URL and the name differ in their folder, so swapping the two would show in the header
    // lines.
    const QString url = QStringLiteral("common/input_%1.tolm").arg(size);
    const QString name = QStringLiteral("archive.tolm/input_%1.tolm").arg(size);

    QVERIFY(makeZsyncFile(path, name, {url.toLatin1()}));
    const QString reference = zsyncmake(path, url, name, m_dir.filePath(QStringLiteral("reference.zsync")));
    QVERIFY(!reference.isEmpty());

    const ControlFile ours = readControlFile(path + ".zsync");
    const ControlFile theirs = readControlFile(reference);
    // Compared first, so that the index below is valid in both lists.
    QCOMPARE(ours.lines.size(), theirs.lines.size());
    for (int i = 0; i < ours.lines.size(); ++i) {
        if (!ours.lines.at(i).startsWith("Hash-Lengths: "))
            QCOMPARE(ours.lines.at(i), theirs.lines.at(i));
    }
    QCOMPARE(ours.fields.value("SHA-1"), QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());

    const int blocks = (size + 2047) / 2048;
    QCOMPARE(ours.table.size(), blocks * ours.entrySize());
    QCOMPARE(theirs.table.size(), blocks * theirs.entrySize());
    // The two programs may store different lengths, so only the shared bytes are compared: the
    // last ones of the rsum and the first ones of the checksum. With rsums of 3 and 4 bytes, the
    // last 3 of each must agree.
    const int rsumBytes = std::min(ours.rsumBytes, theirs.rsumBytes);
    const int checksumBytes = std::min(ours.checksumBytes, theirs.checksumBytes);
    for (int block = 0; block < blocks; ++block) {
        QCOMPARE(ours.rsum(block).right(rsumBytes), theirs.rsum(block).right(rsumBytes));
        QCOMPARE(ours.checksum(block).left(checksumBytes), theirs.checksum(block).left(checksumBytes));
    }
}

// The second of two blocks holds one byte; its checksums are those of that byte and 2047 zero
// bytes, while the SHA-1 covers the 2049 bytes only.
void tst_ZsyncControlFile::lastBlockIsPaddedForBlockChecksumsOnly()
{
    const QByteArray content = FileTest::randomBytes(2049, 7);
    const QString path = m_dir.filePath(QStringLiteral("padded"));
    FileTest::writeFile(path, content);
    QVERIFY(makeZsyncFile(path, QStringLiteral("media/padded"), {"padded"}));
    const ControlFile control = readControlFile(path + ".zsync");

    QByteArray padded = content.right(1);
    padded.append(QByteArray(2047, '\0'));
    const QByteArray md4 = QCryptographicHash::hash(padded, QCryptographicHash::Md4);
    QCOMPARE(control.checksum(1), md4.left(control.checksumBytes));
    // a = the byte, b = 2048 times the byte, both modulo 65536.
    const quint32 byte = uchar(content.at(2048));
    // The byte comes first in its block, so its weight is the full 2048. For 33 the product is
    // 67584, which leaves 2048 after the mask, and the rsum bytes are 0, 33, 8, 0.
    const quint32 b = (byte * 2048) & 0xffff;
    const QByteArray rsum = QByteArray(1, '\0') + char(byte) + char(b >> 8) + char(b & 0xff);
    QCOMPARE(control.rsum(1), rsum.right(control.rsumBytes));
    QCOMPARE(control.fields.value("SHA-1"), QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

void tst_ZsyncControlFile::everyBlockHasItsChecksums_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("blockSize");

    QTest::newRow("one read piece") << 1024 * 1024 << 2048;
    QTest::newRow("a second piece of one byte") << 1024 * 1024 + 1 << 2048;
    QTest::newRow("more pieces than buffers") << 9 * 1024 * 1024 + 1234 << 2048;
    // 100004095 bytes are past the length where blocks grow to 4096, and leave 255 bytes for the
    // last block.
    QTest::newRow("4096-byte blocks") << 100000000 + 4095 << 4096;
}

// The whole table, byte for byte, and the SHA-1, however the input falls into read pieces and
// whichever thread hashed them.
void tst_ZsyncControlFile::everyBlockHasItsChecksums()
{
    QFETCH(int, size);
    QFETCH(int, blockSize);

    // Random at both ends and across the piece boundaries there; zero bytes between.
    const int randomLength = std::min(size, 3 * 1024 * 1024 + 100);
    QByteArray content = FileTest::randomBytes(randomLength, quint32(size));
    // Leaves room for up to 5000 random bytes at the end. For 9438418 bytes: 3145828 random,
    // 6287590 zero, 5000 random. An input no longer than randomLength gets nothing from either
    // append.
    content.append(QByteArray(size - randomLength - std::min(size - randomLength, 5000), '\0'));
    content.append(FileTest::randomBytes(size - content.size(), 99));
    QCOMPARE(content.size(), size);
    const QString path = m_dir.filePath(QStringLiteral("blocks_%1").arg(size));
    FileTest::writeFile(path, content);

    QVERIFY(makeZsyncFile(path, QStringLiteral("media/blocks"), {"blocks"}));
    const ControlFile control = readControlFile(path + ".zsync");
    QCOMPARE(control.fields.value("Blocksize"), QByteArray::number(blockSize));
    QCOMPARE(control.fields.value("SHA-1"), QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
    // The reference takes its entry lengths from the control file itself, so this checks the
    // table's content; the lengths have their own test in hashLengths.
    QVERIFY(control.table == referenceTable(content, blockSize, control.rsumBytes, control.checksumBytes));
    QFile::remove(path);
    QFile::remove(path + ".zsync");
}

void tst_ZsyncControlFile::refusals_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("url");
    QTest::addColumn<int>("result");

    QTest::newRow("input missing") << "missing" << "media/missing" << QByteArray("missing") << int(Zsync::InputNotReadable);
    // Opens, but every read fails (the process's own memory at address 0).
    QTest::newRow("input read fails") << "unreadable" << "media/unreadable" << QByteArray("unreadable")
                                      << int(Zsync::ReadFailed);
    QTest::newRow("control file path is a folder")
        << "blocked" << "media/blocked" << QByteArray("blocked") << int(Zsync::ControlFileNotCreated);
    // Written as it is, this name would add a URL line of its own to the header.
    QTest::newRow("line break in the name")
        << "plain" << "media/a\nURL: http://elsewhere/x" << QByteArray("plain") << int(Zsync::LineBreakInHeader);
    QTest::newRow("line break in a URL") << "plain" << "media/plain" << QByteArray("plain\r\nx") << int(Zsync::LineBreakInHeader);
}

// Nothing is written, and an earlier control file stays as it was.
void tst_ZsyncControlFile::refusals()
{
    QFETCH(QString, input);
    QFETCH(QString, name);
    QFETCH(QByteArray, url);
    QFETCH(int, result);

    const QString folder = m_dir.filePath(QStringLiteral("refusals"));
    // Each row starts from a fresh folder; QFile::link below fails if the link is still there from
    // the row before.
    QDir(folder).removeRecursively();
    FileTest::writeFile(folder + QStringLiteral("/plain"), "plain content");
    FileTest::writeFile(folder + QStringLiteral("/plain.zsync"), "earlier");
    FileTest::writeFile(folder + QStringLiteral("/blocked"), "blocked content");
    // A folder in the place of the control file, so that no file can be created under that name.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/blocked.zsync")));
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), folder + QStringLiteral("/unreadable")));

    const QString path = folder + QLatin1Char('/') + input;
    // Called directly rather than through makeZsyncFile, because the rows tell the error codes
    // apart.
    QCOMPARE(writeZsyncControlFile(path.toUtf8(), name.toUtf8(), {url}), result);
    // Holds for all rows, though only the line break rows have this file as their target.
    QCOMPARE(FileTest::readFile(folder + QStringLiteral("/plain.zsync")), QByteArray("earlier"));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/missing.zsync")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/unreadable.zsync")));
    QVERIFY(QFileInfo(folder + QStringLiteral("/blocked.zsync")).isDir());
}

QTEST_GUILESS_MAIN(tst_ZsyncControlFile)
#include "tst_zsynccontrolfile.moc"
