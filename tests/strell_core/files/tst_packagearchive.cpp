/*
 * Packs folders into archives and extracts them again, checking the results against GNU tar,
 * against crafted damaged archives and against the progress reported. The helpers go from a folder
 * through pack() into a device, and from a device through extract() into an output folder;
 * readTree() turns both folders into maps, so one compare covers names, kinds and contents.
 * Refusal tests follow one pattern: a valid entry mostly comes first, and afterwards the output
 * folder must be as it was, which shows that extraction is all or nothing. Paths lie in a
 * temporary folder that init() renews, and several tests need the tar, sh or Python programs of
 * the system.
 */
#include "files/packagearchive.h"
#include "files/progressreporter.h"

#include "filetesthelpers.h"

#include <QBuffer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace FileTest;

namespace {

// name -> content, "name/" for folders
using Tree = QMap<QString, QByteArray>;

// Maps a folder to relative names so that two trees compare with one QCOMPARE. A folder "empty"
// becomes the key "empty/", a link "loop" becomes "loop@" with its target as content, and an empty
// file keeps its plain name, so the three kinds cannot be mistaken for each other.
Tree readTree(const QString &root)
{
    Tree tree;
    // Hidden and System bring in dot files and links whose target is missing. FollowSymlinks is
    // not given, so a link back to its own root does not send the iterator round in circles.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString rel = QDir(root).relativeFilePath(it.filePath());
        // The link test comes first because isDir() follows links and would take a link to a
        // folder for a folder.
        if (it.fileInfo().isSymLink()) {
            tree.insert(rel + QStringLiteral("@"), it.fileInfo().symLinkTarget().toUtf8());
        } else if (it.fileInfo().isDir()) {
            tree.insert(rel + QLatin1Char('/'), QByteArray());
        } else {
            tree.insert(rel, readFile(it.filePath()));
        }
    }
    return tree;
}

// Runs a program to its end, waiting at most 60 seconds, and returns what it wrote to standard
// output as UTF-8. Standard error is not part of the result.
QString run(const QString &program, const QStringList &args, const QString &dir = QString(), int *exitCode = nullptr)
{
    QProcess p;
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A device that reports itself sequential, as a pipe or socket would.
class SequentialBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // A QBuffer is random access and knows its size. Denying that makes the extraction count
    // entries for its progress, as sequentialDeviceAdvancesPerEntry() expects, instead of bytes.
    bool isSequential() const override { return true; }
};

// QVERIFY for helpers that return bool: reports the failing line and returns false.
#define VERIFY_OR_FALSE(statement) \
    do { \
        if (!QTest::qVerify(static_cast<bool>(statement), #statement, "", __FILE__, __LINE__)) \
            return false; \
    } while (false)

// Writes root into the open device as one archive.
bool pack(QIODevice *device, const QString &root, PackageArchive::Format format = PackageArchive::Format::TarGzip)
{
    // Entries are named from the last part of root on: "src/archive.suld" gives "archive.suld/"
    // and the names below it. close() is checked as well, so that an error while finishing the
    // archive fails the test. The device stays open and belongs to the caller.
    PackageArchive writer;
    VERIFY_OR_FALSE(writer.open(PackageArchive::Mode::Write, device, format));
    VERIFY_OR_FALSE(writer.addPath(root));
    VERIFY_OR_FALSE(writer.close());
    return true;
}

// The file is closed as this returns, which flushes it, so an external tar or a second QFile can
// read the whole archive straight afterwards. An existing target is overwritten.
bool packToFile(const QString &target, const QString &root)
{
    QFile file(target);
    VERIFY_OR_FALSE(file.open(QIODevice::WriteOnly));
    return pack(&file, root);
}

// Extracts the archive on the open device into out, which is made first. False when the archive
// is refused, with its error in *error; failing to open the archive, or to close it after a
// successful extraction, fails the test on its own.
bool extract(QIODevice *device, const QString &out, PackageArchive::Format format = PackageArchive::Format::TarGzip,
             ProgressReporter *progress = nullptr, QString *error = nullptr)
{
    QDir().mkpath(out);
    PackageArchive reader;
    // A null progress, the default, is passed on as it is; callers that do not look at progress
    // leave it out.
    reader.setProgress(progress);
    VERIFY_OR_FALSE(reader.open(PackageArchive::Mode::Read, device, format));
    // The error text is copied while the reader still exists, as it is a local of this function.
    // The folder made above stays after a refusal, which is why the refusal tests expect an empty
    // "out/" and not a missing one.
    if (!reader.extractAll(out)) {
        if (error)
            *error = reader.errorString();
        return false;
    }
    VERIFY_OR_FALSE(reader.close());
    return true;
}

// Reads gzip or plain tar; a zip has to go through extract() with its format named.
bool extractFromFile(const QString &path, const QString &out, ProgressReporter *progress = nullptr)
{
    QFile file(path);
    VERIFY_OR_FALSE(file.open(QIODevice::ReadOnly));
    return extract(&file, out, PackageArchive::Format::TarGzip, progress);
}

bool extractBytes(const QByteArray &archive, const QString &out, QString *error = nullptr)
{
    QBuffer buffer;
    // The data has to be set before open(): QBuffer ignores setData() on an open buffer.
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    return extract(&buffer, out, PackageArchive::Format::TarGzip, nullptr, error);
}

// Keeps the (n, d) pairs a ProgressReporter reports. The reporter takes a plain function and a
// context pointer, so progress() is static and finds its recorder through the context; the
// recorder must therefore outlive the reporter, and the tests declare it first.
struct FractionRecorder
{
    QVector<QPair<qint64, qint64>> fractions;
    static void progress(qint64 n, qint64 d, void *context)
    {
        static_cast<FractionRecorder *>(context)->fractions.append({n, d});
    }
};

} // namespace

// A slot ending in _data supplies the rows for the test of the same name, and QtTest calls init()
// before each row. No test may rely on files made by an earlier one.
class tst_PackageArchive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void writtenArchiveIsGnuTarWithFixedModes();
    void roundTripKeepsHiddenAndEmptyFolders();
    void utf8NamesRoundTrip();
    void uncompressedTarAndZipWriters();
    void readerRefusesUncompressedTarFormat();
    void openTwiceIsRefused();
    void readerStartsBehindAHeader();
    void gnuTarArchiveExtracts();
    void countersRoundToBlocks();
    void damagedArchivesAreRefusedWholly_data();
    void damagedArchivesAreRefusedWholly();
    void namesUpToTheLimitsExtract();
    void reservedRootNamesAreRefused_data();
    void reservedRootNamesAreRefused();
    void expansionLimits_data();
    void expansionLimits();
    void archiveDeclaringGigabytesIsRefusedBeforeWriting();
    void entryYieldingMoreThanDeclaredIsRefused();
    void linksInAReusedFolderAreNotFollowed();
    void hardLinkedFileInAReusedFolderIsReplaced();
    void modesAreMasked();
    void truncatedArchiveKeepsNothing();
    void sequentialDeviceAdvancesPerEntry();
    void fileDeviceReportsByteProgress();
    void addedFileReportsItsBytes_data();
    void addedFileReportsItsBytes();
    void addPathSkipsLinks();

private:
    QString makeSampleFolder();

    // Owns the folder all relative paths of a test are built on. Replacing or destroying it
    // deletes the folder with its contents.
    QScopedPointer<QTemporaryDir> m_dir;
};

// Resetting the pointer removes the previous row's folder, so leftovers cannot make a later
// refusal test see files it did not write.
void tst_PackageArchive::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

// Makes a tree with the cases that are easily lost in packing: a hidden file at the root, an empty
// hidden file further down and a folder without entries. It lies below "src", away from the output
// folders, so nothing a test extracts ends up in the tree being compared, and "src" itself holds
// nothing else.
QString tst_PackageArchive::makeSampleFolder()
{
    const QString root = m_dir->filePath(QStringLiteral("src/archive.suld"));
    writeFile(root + QStringLiteral("/.vesk_project"), "index");
    writeFile(root + QStringLiteral("/misc.tolm"), QByteArray(10000, 'm'));
    writeFile(root + QStringLiteral("/parts/0-2.tolm"), "part");
    writeFile(root + QStringLiteral("/parts/.hidden"), "");
    QDir().mkpath(root + QStringLiteral("/empty"));
    return root;
}

// One source file is set to 0600 first, yet the listing must show 0644 for files and 0755 for
// folders: the modes in the archive are fixed and not taken from the disk.
void tst_PackageArchive::writtenArchiveIsGnuTarWithFixedModes()
{
    const QString root = makeSampleFolder();
    ::chmod(QFile::encodeName(root + QStringLiteral("/misc.tolm")).constData(), 0600);
    const QString target = m_dir->filePath(QStringLiteral("out.tar.gz"));
    QVERIFY(packToFile(target, root));

    int code = -1;
    const QString listing = run(QStringLiteral("tar"), {QStringLiteral("-tzvf"), target}, QString(), &code);
    QCOMPARE(code, 0);
    QStringList names;
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // The first column of the verbose listing is the mode and the last the name. This split
        // works because no sample name holds a space.
        const QStringList cols = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        names.append(cols.last());
        QCOMPARE(cols.first(), cols.last().endsWith(QLatin1Char('/')) ? QStringLiteral("drwxr-xr-x")
                                                                      : QStringLiteral("-rw-r--r--"));
    }
    // Sorting makes the test independent of the order in which the writer visits the folder. The
    // expected list is in code point order, so "parts/.hidden" comes before "parts/0-2.tolm".
    names.sort();
    QCOMPARE(names, (QStringList{QStringLiteral("archive.suld/"), QStringLiteral("archive.suld/.vesk_project"),
                                 QStringLiteral("archive.suld/empty/"), QStringLiteral("archive.suld/misc.tolm"),
                                 QStringLiteral("archive.suld/parts/"), QStringLiteral("archive.suld/parts/.hidden"),
                                 QStringLiteral("archive.suld/parts/0-2.tolm")}));

    // GNU tar extracts the same content.
    const QString out = m_dir->filePath(QStringLiteral("bytar"));
    // tar -C does not make the folder it changes into.
    QDir().mkpath(out);
    run(QStringLiteral("tar"), {QStringLiteral("-xzf"), target, QStringLiteral("-C"), out}, QString(), &code);
    QCOMPARE(code, 0);
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), readTree(root));
}

void tst_PackageArchive::roundTripKeepsHiddenAndEmptyFolders()
{
    const QString root = makeSampleFolder();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(pack(&buffer, root));
    // The buffer stands at its end after packing, and the reader begins where the device stands.
    buffer.seek(0);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extract(&buffer, out));
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), readTree(root));
    // The tree compare alone would also pass if readTree() overlooked these names on both sides,
    // so the two are asked for by name.
    QVERIFY(readTree(out).contains(QStringLiteral("archive.suld/empty/")));
    QVERIFY(readTree(out).contains(QStringLiteral("archive.suld/parts/.hidden")));
}

void tst_PackageArchive::utf8NamesRoundTrip()
{
    const QString root = m_dir->filePath(QStringLiteral("src/Bühne"));
    writeFile(root + QStringLiteral("/Lichtprojekt ä ✓.tolm"), "utf8");
    const QString target = m_dir->filePath(QStringLiteral("names.tar.gz"));
    QVERIFY(packToFile(target, root));
    QProcess tar;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // In a plain C locale GNU tar prints letters outside ASCII as octal escapes. A UTF-8 locale
    // makes it print the names as stored, so they can be searched for directly.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    tar.setProcessEnvironment(env);
    tar.start(QStringLiteral("tar"), {QStringLiteral("-tzf"), target});
    QVERIFY(tar.waitForFinished());
    QVERIFY(QString::fromUtf8(tar.readAllStandardOutput()).contains(QStringLiteral("Bühne/Lichtprojekt ä ✓.tolm")));

    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extractFromFile(target, out));
    QCOMPARE(readTree(out + QStringLiteral("/Bühne")), readTree(root));
}

void tst_PackageArchive::uncompressedTarAndZipWriters()
{
    const QString root = makeSampleFolder();
    QBuffer tarBuffer;
    tarBuffer.open(QIODevice::ReadWrite);
    QVERIFY(pack(&tarBuffer, root, PackageArchive::Format::Tar));
    const QByteArray tarData = tarBuffer.data();
    // One tar header block is 512 bytes, so a longer archive surely holds the eight bytes compared
    // next, at offsets 257 to 264.
    QVERIFY(tarData.size() > 512);
    QCOMPARE(tarData.mid(257, 8), QByteArray("ustar  \0", 8)); // GNU tar magic, no gzip

    // ...which the gzip-or-plain reader reads.
    tarBuffer.seek(0);
    const QString out = m_dir->filePath(QStringLiteral("tar"));
    QVERIFY(extract(&tarBuffer, out));
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), readTree(root));

    QBuffer zipBuffer;
    // Zip has to be named when reading, too: the default format of extract() covers tar with or
    // without gzip.
    zipBuffer.open(QIODevice::ReadWrite);
    QVERIFY(pack(&zipBuffer, root, PackageArchive::Format::Zip));
    QVERIFY(zipBuffer.data().startsWith("PK"));
    zipBuffer.seek(0);
    const QString zipOut = m_dir->filePath(QStringLiteral("zip"));
    QVERIFY(extract(&zipBuffer, zipOut, PackageArchive::Format::Zip));
    QCOMPARE(readTree(zipOut + QStringLiteral("/archive.suld")), readTree(root));
}

// Format::Tar is for writing alone; plain tar is read through Format::TarGzip, as
// uncompressedTarAndZipWriters() shows. A refused open leaves the object closed, and extractAll()
// and addPath() then return false. The same object may be asked to open again, but a device that
// is not open is refused.
void tst_PackageArchive::readerRefusesUncompressedTarFormat()
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    PackageArchive reader;
    QVERIFY(!reader.open(PackageArchive::Mode::Read, &buffer, PackageArchive::Format::Tar));
    QVERIFY(!reader.isOpen());
    QVERIFY(!reader.extractAll(m_dir->path()));
    QVERIFY(!reader.addPath(m_dir->path()));

    QBuffer closed;
    QVERIFY(!reader.open(PackageArchive::Mode::Write, &closed, PackageArchive::Format::TarGzip));
}

// A second open, for reading or for writing, must fail without disturbing the first: the folder
// still goes into the first buffer, and the other one stays at 0 bytes. Once closed, the object
// extracts nothing.
void tst_PackageArchive::openTwiceIsRefused()
{
    const QString root = makeSampleFolder();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QBuffer other;
    other.open(QIODevice::ReadWrite);
    PackageArchive writer;
    QVERIFY(writer.open(PackageArchive::Mode::Write, &buffer, PackageArchive::Format::TarGzip));
    QVERIFY(!writer.open(PackageArchive::Mode::Read, &other, PackageArchive::Format::TarGzip));
    QVERIFY(!writer.open(PackageArchive::Mode::Write, &other, PackageArchive::Format::TarGzip));
    QVERIFY(writer.addPath(root)); // still writing to the first device
    QVERIFY(writer.close());
    QVERIFY(buffer.size() > 0);
    QCOMPARE(other.size(), qint64(0));
    QVERIFY(!writer.extractAll(m_dir->path()));
}

void tst_PackageArchive::readerStartsBehindAHeader()
{
    const QString root = makeSampleFolder();
    const QString target = m_dir->filePath(QStringLiteral("headed"));
    {
        // The inner scope closes the file, so header and archive are both on disk before it is
        // opened again below.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("HEADER-OF-22-BYTES....");
        QVERIFY(pack(&file, root));
    }
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reading the 22 bytes leaves the device at the archive's first byte. The reader must start
    // there and not seek back to 0, where it would meet the header.
    QCOMPARE(file.read(22), QByteArray("HEADER-OF-22-BYTES...."));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extract(&file, out));
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), readTree(root));

    int code = -1;
    // tail counts from 1, so +23 skips exactly the 22 header bytes. That tar accepts the rest
    // shows that the writer, too, began at the device's position and left the header alone.
    const QString listing = run(QStringLiteral("sh"),
                                {QStringLiteral("-c"), QStringLiteral("tail -c +23 '%1' | tar -tz").arg(target)},
                                QString(), &code);
    QCOMPARE(code, 0);
    QVERIFY(listing.contains(QStringLiteral("archive.suld/misc.tolm")));
}

void tst_PackageArchive::gnuTarArchiveExtracts()
{
    const QString root = makeSampleFolder();
    const QString target = m_dir->filePath(QStringLiteral("gnu.tgz"));
    int code = -1;
    // "./" prefixes and a folder entry for "." itself, as tar -C dir . writes them.
    run(QStringLiteral("tar"), {QStringLiteral("-czf"), target, QStringLiteral("-C"), QFileInfo(root).absolutePath(),
                                QStringLiteral(".")},
        QString(), &code);
    QCOMPARE(code, 0);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    // The "./" must vanish from the names: "./archive.suld/misc.tolm" has to land at
    // "out/archive.suld/misc.tolm", and the entry for "." itself must not count as damage.
    QVERIFY(extractFromFile(target, out));
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), readTree(root));
}

// bytesWritten() counts file contents before compression, here 1 + 4096 + 4097 + 0 = 8194.
// blockBytes() rounds each file up to whole blocks of 4096: 4096, 4096, 8192 and 0 for the empty
// file, 16384 in all.
void tst_PackageArchive::countersRoundToBlocks()
{
    const QString root = m_dir->filePath(QStringLiteral("counted"));
    writeFile(root + QStringLiteral("/a"), QByteArray(1, 'a'));
    writeFile(root + QStringLiteral("/b"), QByteArray(4096, 'b'));
    writeFile(root + QStringLiteral("/c"), QByteArray(4097, 'c'));
    writeFile(root + QStringLiteral("/d"), QByteArray());
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    PackageArchive writer;
    QVERIFY(writer.open(PackageArchive::Mode::Write, &buffer, PackageArchive::Format::TarGzip));
    QVERIFY(writer.addPath(root));
    QCOMPARE(writer.bytesWritten(), qint64(1 + 4096 + 4097));
    QCOMPARE(writer.blockBytes(), qint64(4096 + 4096 + 8192));
    // A file that cannot be read makes addFile() return false but does not spoil the archive,
    // which still closes without error.
    QVERIFY(!writer.addFile(root + QStringLiteral("/missing"), QString()));
    QVERIFY(writer.close());
}

// Each script is Python that adds entries to a tar. Most begin with a good "ok.txt", so that
// something could already have been written when the bad entry is met. The second column is the
// exact error, which keeps names that break a rule apart from names that are too long.
void tst_PackageArchive::damagedArchivesAreRefusedWholly_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    const QString damaged = QStringLiteral("Damaged archive entry");
    const QString tooLong = QStringLiteral("Archive entry name is too long");
    QTest::newRow("parent folder") << QStringLiteral("add('ok.txt'); add('../evil')") << damaged;
    QTest::newRow("parent inside a path") << QStringLiteral("add('ok.txt'); add('a/../../evil')") << damaged;
    // "a/../evil" would stay inside the folder, but a ".." part is refused wherever it leads, so
    // no path has to be resolved to decide.
    QTest::newRow("harmless parent") << QStringLiteral("add('ok.txt'); add('a/../evil')") << damaged;
    // After the C++ and the Python escapes the name is "..\evil": a backslash counts as a
    // separator as well.
    QTest::newRow("backslash parent") << QStringLiteral("add('ok.txt'); add('..\\\\evil')") << damaged;
    QTest::newRow("absolute name") << QStringLiteral("add('ok.txt'); add('/tmp/evil-absolute')") << damaged;
    QTest::newRow("drive letter") << QStringLiteral("add('ok.txt'); add('C:/evil')") << damaged;
    QTest::newRow("symbolic link") << QStringLiteral("add('ok.txt'); add('link', type=tarfile.SYMTYPE, link='/etc')")
                                   << damaged;
    QTest::newRow("file through a link")
        << QStringLiteral("add('link', type=tarfile.SYMTYPE, link='..'); add('link/evil')") << damaged;
    QTest::newRow("hard link") << QStringLiteral("add('ok.txt'); add('hard', type=tarfile.LNKTYPE, link='ok.txt')")
                               << damaged;
    QTest::newRow("character device") << QStringLiteral("add('ok.txt'); add('dev', type=tarfile.CHRTYPE)") << damaged;
    QTest::newRow("fifo") << QStringLiteral("add('ok.txt'); add('fifo', type=tarfile.FIFOTYPE)") << damaged;
    // A folder "d" with a file in it is followed by a plain file "d". Replacing the folder would
    // lose "d/f", so the archive is refused.
    QTest::newRow("file over a folder")
        << QStringLiteral("add('d', type=tarfile.DIRTYPE, mode=0o755); add('d/f'); add('d')") << damaged;
    QTest::newRow("file named like the root") << QStringLiteral("add('ok.txt'); add('.')") << damaged;
    // The limit is 255 for each part and counts bytes, not letters: 256 times "n" is one too many,
    // and 128 letters of two bytes in UTF-8 make the same 256.
    QTest::newRow("name part over 255 bytes") << QStringLiteral("add('ok.txt'); add('n' * 256)") << tooLong;
    QTest::newRow("name part of 128 two-byte letters")
        << QStringLiteral("add('ok.txt'); add('\\u00e4' * 128)") << tooLong;
    // Each part is within its limit at 250 bytes, but 17 of them with 16 slashes make 4266, more
    // than the 4096 Linux allows for a path.
    QTest::newRow("path over the system's limit")
        << QStringLiteral("add('ok.txt'); add('/'.join(['p' * 250] * 17))") << tooLong;
}

void tst_PackageArchive::damagedArchivesAreRefusedWholly()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    const QByteArray data = craftTar(script);
    // An empty result would be refused as well and let the test pass for the wrong reason, so the
    // crafted archive is checked first.
    QVERIFY(!data.isEmpty());
    QString refusal;
    // The output lies one level down in "sandbox", so a "../evil" that got through would land in a
    // folder the next check reads.
    QVERIFY(!extractBytes(data, m_dir->filePath(QStringLiteral("sandbox/out")), &refusal));
    QCOMPARE(refusal, error);
    // Nothing of the refused archive stays, inside or beside the folder.
    QCOMPARE(readTree(m_dir->filePath(QStringLiteral("sandbox"))), (Tree{{QStringLiteral("out/"), QByteArray()}}));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/evil-absolute")));
}

// The counterpart to the "too long" rows: one name of exactly 255 bytes, and a path of 14 parts of
// 250 with their slashes and a final "f", 14 * 251 + 1 = 3515 bytes. Both must pass, which shows
// that the limits do not refuse names the system can still take.
void tst_PackageArchive::namesUpToTheLimitsExtract()
{
    const QString longest = QString(255, QLatin1Char('n'));
    const QByteArray data = craftTar(QStringLiteral("add('%1'); add('%2/' * 14 + 'f')").arg(longest, QString(250, QLatin1Char('p'))));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extractBytes(data, out));
    QVERIFY(QFileInfo(out + QLatin1Char('/') + longest).isFile());
}

// The reserved name counts at the root of the archive alone, whatever kind of entry takes it, with
// a leading "./" or as the folder of another entry. The same name in a subfolder, or in other
// letter case, is an ordinary name.
void tst_PackageArchive::reservedRootNamesAreRefused_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("refused");
    QTest::newRow("file") << QStringLiteral("add('ok.txt'); add('.lock', b'4242\\nstrell\\nhost\\n')") << true;
    QTest::newRow("file behind a dot") << QStringLiteral("add('ok.txt'); add('./.lock')") << true;
    QTest::newRow("folder") << QStringLiteral("add('ok.txt'); add('.lock', type=tarfile.DIRTYPE, mode=0o755)") << true;
    QTest::newRow("file below the folder") << QStringLiteral("add('ok.txt'); add('.lock/x')") << true;
    QTest::newRow("same name deeper down") << QStringLiteral("add('ok.txt'); add('sub/.lock')") << false;
    QTest::newRow("other letter case") << QStringLiteral("add('ok.txt'); add('.LOCK')") << false;
}

void tst_PackageArchive::reservedRootNamesAreRefused()
{
    QFETCH(QString, script);
    QFETCH(bool, refused);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // The file stands in the folder before the extraction, as it would in a folder in use, and its
    // content must be the same afterwards whether the archive is refused or not.
    writeFile(out + QStringLiteral("/.lock"), "ours");
    QBuffer buffer;
    buffer.setData(craftTar(script));
    buffer.open(QIODevice::ReadOnly);
    PackageArchive reader;
    // Set before open() and extractAll(), on the reader itself, which is why this test does not go
    // through extract().
    reader.setReservedNames({QStringLiteral(".lock")});
    QVERIFY(reader.open(PackageArchive::Mode::Read, &buffer, PackageArchive::Format::TarGzip));
    QCOMPARE(reader.extractAll(out), !refused);
    if (refused) {
        QCOMPARE(reader.errorString(), QStringLiteral("Archive entry takes a reserved name"));
        // The tree holds just the file from before: "ok.txt", which came ahead of the refused
        // entry, is gone again.
        QCOMPARE(readTree(out), (Tree{{QStringLiteral(".lock"), QByteArray("ours")}}));
    }
    QCOMPARE(readFile(out + QStringLiteral("/.lock")), QByteArray("ours"));
}

// Two rules apply together. What is left free must be at least the smaller of 1 GiB and 5 % of the
// file system, and the expanded size may be at most 200 times the archive or 1 GiB, whichever is
// more. The rows sit in pairs on a limit and one byte past it.
void tst_PackageArchive::expansionLimits_data()
{
    QTest::addColumn<qint64>("expanded");
    QTest::addColumn<qint64>("compressed");
    QTest::addColumn<qint64>("freeBytes");
    QTest::addColumn<qint64>("fileSystemBytes");
    QTest::addColumn<bool>("allowed");
    const qint64 mib = qint64(1) << 20;
    const qint64 gib = qint64(1) << 30;
    const qint64 tib = gib * 1024;
    // 5 GiB free less 4 GiB leaves 1 GiB. 5 % of 1 TiB would be about 51 GiB, so 1 GiB is the
    // smaller reserve and decides.
    QTest::newRow("leaves exactly 1 GiB free") << 4 * gib << 4 * gib << 5 * gib << tib << true;
    QTest::newRow("leaves a byte less than 1 GiB") << 4 * gib + 1 << 4 * gib << 5 * gib << tib << false;
    // On a 10 GiB file system 5 % (512 MiB) is the smaller reserve.
    QTest::newRow("leaves exactly 5 % of a small disk") << 512 * mib << gib << gib << 10 * gib << true;
    QTest::newRow("leaves a byte less than 5 % of a small disk") << 512 * mib + 1 << gib << gib << 10 * gib << false;
    // 100 MiB free is less than the reserve of 512 MiB before anything is written, so even one
    // byte is refused.
    QTest::newRow("disk already below its reserve") << qint64(1) << gib << 100 * mib << 10 * gib << false;
    // An archive that takes no space is let through whatever is free, so one holding nothing but
    // folders or empty files still extracts.
    QTest::newRow("empty entries on a full disk") << qint64(0) << gib << qint64(0) << 10 * gib << true;
    QTest::newRow("200 times the archive") << 2000 * mib << 10 * mib << tib << 2 * tib << true;
    QTest::newRow("a byte past 200 times the archive") << 2000 * mib + 1 << 10 * mib << tib << 2 * tib << false;
    // 200 times 1024 bytes is just 204,800, so the floor of 1 GiB applies; without it small
    // archives of very regular data would be refused.
    QTest::newRow("1 GiB from a tiny archive") << gib << qint64(1024) << tib << 2 * tib << true;
    QTest::newRow("a byte past 1 GiB from a tiny archive") << gib + 1 << qint64(1024) << tib << 2 * tib << false;
    // Half the largest qint64 times 200 does not fit in 64 bits. A product that wrapped round
    // could turn into a small or negative limit and refuse this single byte.
    QTest::newRow("a huge archive does not overflow")
        << qint64(1) << std::numeric_limits<qint64>::max() / 2 << tib << 2 * tib << true;
}

void tst_PackageArchive::expansionLimits()
{
    QFETCH(qint64, expanded);
    QFETCH(qint64, compressed);
    QFETCH(qint64, freeBytes);
    QFETCH(qint64, fileSystemBytes);
    QFETCH(bool, allowed);
    // The function is handed all its sizes and asks no disk, so limits of gigabytes can be tested
    // on any machine.
    QCOMPARE(PackageArchive::expansionAllowed(expanded, compressed, freeBytes, fileSystemBytes), allowed);
}

// The gzip members written one after another read as one stream: a header block and the padded
// "ok" of the small file, the big file's header, 3072 members of 1 MiB for its 3 GiB, and two
// empty blocks to end the tar.
void tst_PackageArchive::archiveDeclaringGigabytesIsRefusedBeforeWriting()
{
    // A real bomb, kept small by gzip members that each hold a megabyte of zeros: a 3 GiB entry
    // in about 3 MB, behind a small file that must not stay either.
    const QByteArray bomb = pythonOutput(QStringLiteral("import gzip, sys, tarfile\n"
                                                        "small = tarfile.TarInfo('small.txt'); small.size = 2\n"
                                                        "big = tarfile.TarInfo('zeros.bin'); big.size = 3 << 30\n"
                                                        "head = small.tobuf(tarfile.GNU_FORMAT) + b'ok' + bytes(510) + big.tobuf(tarfile.GNU_FORMAT)\n"
                                                        "mib = gzip.compress(bytes(1 << 20), 9)\n"
                                                        "out = sys.stdout.buffer\n"
                                                        "out.write(gzip.compress(head))\n"
                                                        "for _ in range(big.size >> 20): out.write(mib)\n"
                                                        "out.write(gzip.compress(bytes(1024)))\n"));
    QVERIFY(!bomb.isEmpty());
    // Below 8 MiB, 200 times the archive is less than 1600 MiB, so the declared 3072 MiB are over
    // the limit however much disk space is free. A larger bomb could pass on a big disk and make
    // the test depend on the machine.
    QVERIFY(bomb.size() < 8 * (1 << 20));

    const QString out = m_dir->filePath(QStringLiteral("sandbox/out"));
    QString error;
    QVERIFY(!extractBytes(bomb, out, &error));
    QCOMPARE(error, QStringLiteral("Archive expands beyond the space allowed"));
    QCOMPARE(readTree(m_dir->filePath(QStringLiteral("sandbox"))), (Tree{{QStringLiteral("out/"), QByteArray()}}));
}

// The script looks for the local header signature from offset 1 on, which skips the first entry
// and finds that of "big.bin". The uncompressed size stands 22 bytes into such a header as four
// little-endian bytes, and is overwritten with 10. "ok.txt" stays intact, so it is extracted first
// and must be taken back.
void tst_PackageArchive::entryYieldingMoreThanDeclaredIsRefused()
{
    // A zip entry whose local header declares 10 bytes while its deflate data holds 4 MiB;
    // libarchive checks the size only at the entry's end, so the extraction must stop it first.
    const QByteArray zip = pythonOutput(QStringLiteral("import io, struct, sys, zipfile\n"
                                                       "buf = io.BytesIO()\n"
                                                       "with zipfile.ZipFile(buf, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                                       "    z.writestr('ok.txt', b'fine')\n"
                                                       "    z.writestr('big.bin', bytes(4 << 20))\n"
                                                       "data = bytearray(buf.getvalue())\n"
                                                       "at = data.index(b'PK\\x03\\x04', 1)\n"
                                                       "struct.pack_into('<I', data, at + 22, 10)\n"
                                                       "sys.stdout.buffer.write(data)\n"));
    QVERIFY(!zip.isEmpty());
    QBuffer buffer;
    buffer.setData(zip);
    buffer.open(QIODevice::ReadOnly);
    const QString out = m_dir->filePath(QStringLiteral("sandbox/out"));
    QString error;
    QVERIFY(!extract(&buffer, out, PackageArchive::Format::Zip, nullptr, &error));
    // The text is compared so that a refusal for some other damage, such as a size found wrong at
    // the entry's end, does not pass for the early stop.
    QCOMPARE(error, QStringLiteral("Archive entry holds more data than it declares"));
    QCOMPARE(readTree(m_dir->filePath(QStringLiteral("sandbox"))), (Tree{{QStringLiteral("out/"), QByteArray()}}));
}

// The output folder already holds two symbolic links leading out of it, one to a folder and one to
// a file. Extracting into it must not create or change anything in "outside".
void tst_PackageArchive::linksInAReusedFolderAreNotFollowed()
{
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    QVERIFY(QFile::link(outside, out + QStringLiteral("/sub")));
    writeFile(outside + QStringLiteral("/target"), "precious");
    QVERIFY(QFile::link(outside + QStringLiteral("/target"), out + QStringLiteral("/file")));

    // A path through the linked folder is refused.
    QVERIFY(!extractBytes(craftTar(QStringLiteral("add('sub/evil')")), out));
    QVERIFY(!QFileInfo::exists(outside + QStringLiteral("/evil")));

    // A file whose name is a link is replaced, not written through.
    QVERIFY(extractBytes(craftTar(QStringLiteral("add('file', b'new content')")), out));
    // "target" with its old content, and nothing beside it, shows that neither extraction wrote
    // through a link.
    QCOMPARE(readTree(outside), (Tree{{QStringLiteral("target"), QByteArray("precious")}}));
    QVERIFY(!QFileInfo(out + QStringLiteral("/file")).isSymLink());
    QFile extracted(out + QStringLiteral("/file"));
    QVERIFY(extracted.open(QIODevice::ReadOnly));
    QCOMPARE(extracted.readAll(), QByteArray("new content"));
}

// A hard link has no target to look up: both names are the same file, and isSymLink() is false for
// each. Opening "file" and writing into it would change "outside/target" as well, so the
// extraction has to put a new file in its place.
void tst_PackageArchive::hardLinkedFileInAReusedFolderIsReplaced()
{
    const QString outside = m_dir->filePath(QStringLiteral("outside"));
    writeFile(outside + QStringLiteral("/target"), "precious");
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // QFile::link() makes symbolic links on Unix, so the system call is used here.
    QCOMPARE(::link(QFile::encodeName(outside + QStringLiteral("/target")).constData(),
                    QFile::encodeName(out + QStringLiteral("/file")).constData()),
             0);
    QVERIFY(extractBytes(craftTar(QStringLiteral("add('file', b'new content')")), out));
    QCOMPARE(readTree(outside), (Tree{{QStringLiteral("target"), QByteArray("precious")}}));
}

// Folders end up as 0755 and files as 0644 or 0600, whatever the archive asks for: 07777 becomes
// 0755, 04777 becomes 0644, and 0400 gains the owner's write bit. The set-id and sticky bits are
// dropped, which the mask 07777 in the checks would show.
void tst_PackageArchive::modesAreMasked()
{
    const QByteArray archive = craftTar(
        QStringLiteral("add('d', type=tarfile.DIRTYPE, mode=0o7777); add('d/f', mode=0o4777); add('ro', mode=0o400)"));
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extractBytes(archive, out));
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/d")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0755);
    QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/d/f")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0644);
    // The owner can always rewrite what was extracted.
    QCOMPARE(::stat(QFile::encodeName(out + QStringLiteral("/ro")).constData(), &st), 0);
    QCOMPARE(int(st.st_mode & 07777), 0600);
}

void tst_PackageArchive::truncatedArchiveKeepsNothing()
{
    const QString root = makeSampleFolder();
    writeFile(root + QStringLiteral("/big"), QByteArray(200000, 'z'));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    QVERIFY(pack(&buffer, root));
    QByteArray data = buffer.data();
    // Just the last 40 bytes are cut off, so the entries before them can still be unpacked before
    // the loss is noticed. The empty tree at the end shows that those are not kept either.
    data.chop(40);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(!extractBytes(data, out));
    QVERIFY(readTree(out).isEmpty());
}

void tst_PackageArchive::sequentialDeviceAdvancesPerEntry()
{
    QString script;
    // There are more entries than the 1000 units of the stage, so the test also reaches the point
    // where the count has to stop.
    for (int i = 0; i < 1200; ++i)
        script += QStringLiteral("add('f%1')\n").arg(i);
    SequentialBuffer buffer;
    buffer.setData(craftTar(script));
    buffer.open(QIODevice::ReadOnly);
    FractionRecorder rec;
    ProgressReporter progress(&FractionRecorder::progress, nullptr, &rec);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extract(&buffer, out, PackageArchive::Format::TarGzip, &progress));
    // The extraction ends each stage it began, leaving the reporter as it was handed over.
    QCOMPARE(progress.stageCount(), 0);
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(1000), qint64(1000)));
    // The final 1000 of 1000 comes from ending the stage, so it is taken off to look at the
    // entries alone. They stop at 999, and the remaining entries of the 1200 report nothing, so
    // the bar is not full before the work is done.
    rec.fractions.removeLast();
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(999), qint64(1000)));
    QCOMPARE(rec.fractions.size(), 1 + 999); // the push, then one per entry until the stage is one short
    QCOMPARE(readTree(out).size(), 1200);
}

void tst_PackageArchive::fileDeviceReportsByteProgress()
{
    const QString root = m_dir->filePath(QStringLiteral("src/data"));
    QByteArray noise;
    quint32 seed = 12345;
    for (int i = 0; i < 400000; ++i) {
        // A generator with a fixed seed gives the same bytes in each run, and they hardly
        // compress, so the archive stays large enough for several progress reports. The unsigned
        // overflow is defined and wanted; the top byte is used because the low bits repeat after
        // short cycles.
        seed = seed * 1664525u + 1013904223u;
        noise.append(char(seed >> 24));
    }
    writeFile(root + QStringLiteral("/a"), noise);
    // The second copy does not shrink the archive much, as deflate looks back 32 KiB at most and
    // the copies start 400,000 bytes apart.
    writeFile(root + QStringLiteral("/b"), noise);
    const QString target = m_dir->filePath(QStringLiteral("p.tgz"));
    QVERIFY(packToFile(target, root));
    FractionRecorder rec;
    ProgressReporter progress(&FractionRecorder::progress, nullptr, &rec);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extractFromFile(target, out, &progress));
    QVERIFY(rec.fractions.size() > 3);
    // Progress may stand still between two reports but must not go back.
    for (int i = 1; i < rec.fractions.size(); ++i)
        QVERIFY(rec.fractions.at(i).first >= rec.fractions.at(i - 1).first);
    QCOMPARE(rec.fractions.last(), qMakePair(qint64(1000), qint64(1000)));
}

// The number is compared with the count of reports so far. -1 never matches, so nothing is
// cancelled; 1 matches the very first report, which pushStage() makes, so the cancel is already
// set when the file is added.
void tst_PackageArchive::addedFileReportsItsBytes_data()
{
    QTest::addColumn<int>("cancelAfter");
    QTest::newRow("added whole") << -1;
    QTest::newRow("cancelled after the first block") << 1;
}

// Each block of an added file moves the writer's reporter on; a cancel stops the file between
// blocks, and the archive says so.
void tst_PackageArchive::addedFileReportsItsBytes()
{
    QFETCH(int, cancelAfter);
    const QString file = m_dir->filePath(QStringLiteral("large"));
    writeFile(file, QByteArray(3 * 1024 * 1024, 'x'));
    // Besides recording, this one can cancel from inside the callback. Recorder and reporter need
    // each other's address, so the reporter is built on the recorder first and its pointer filled
    // in afterwards, before any stage is pushed.
    struct Recorder
    {
        QVector<QPair<qint64, qint64>> fractions;
        ProgressReporter *reporter = nullptr;
        int cancelAfter = -1;
        static void progress(qint64 n, qint64 d, void *context)
        {
            auto *self = static_cast<Recorder *>(context);
            self->fractions.append({n, d});
            if (self->fractions.size() == self->cancelAfter)
                self->reporter->cancel();
        }
    } recorder;
    ProgressReporter progress(&Recorder::progress, nullptr, &recorder);
    recorder.reporter = &progress;
    recorder.cancelAfter = cancelAfter;
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    PackageArchive writer;
    writer.setProgress(&progress);
    QVERIFY(writer.open(PackageArchive::Mode::Write, &buffer, PackageArchive::Format::TarGzip));
    // Stands for the stage of a caller that adds several files. addFile() pushes its own stage on
    // top and must take off just that one, cancelled or not, so one is left afterwards.
    progress.pushStage(10);
    const bool added = writer.addFile(file, QString());
    QCOMPARE(progress.stageCount(), 1);
    progress.popStage();
    writer.close();
    if (cancelAfter > 0) {
        QVERIFY(!added);
        QCOMPARE(writer.errorString(), QStringLiteral("cancelled"));
        // The two stages' starts, the first of twelve blocks, and the file's stage ended.
        QCOMPARE(recorder.fractions.size(), 4);
        return;
    }
    QVERIFY(added);
    // The stages' starts, eleven blocks, and the twelfth as the file's stage ends.
    QCOMPARE(recorder.fractions.size(), 2 + 11 + 1);
    // The pairs are compared as quotients, so the check also holds if the denominator differs
    // between reports.
    for (int i = 1; i < recorder.fractions.size(); ++i)
        QVERIFY(double(recorder.fractions.at(i).first) / recorder.fractions.at(i).second
                >= double(recorder.fractions.at(i - 1).first) / recorder.fractions.at(i - 1).second);
}

// "loop" points to the folder that holds it, so a writer that followed links would pack the tree
// into itself without end. A link met inside a folder is left out without error, while one handed
// to addPath() directly gives false, as does a missing path, and neither keeps the archive from
// closing.
void tst_PackageArchive::addPathSkipsLinks()
{
    const QString root = makeSampleFolder();
    QVERIFY(QFile::link(root, root + QStringLiteral("/loop")));
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), root + QStringLiteral("/host")));
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    {
        PackageArchive writer;
        QVERIFY(writer.open(PackageArchive::Mode::Write, &buffer, PackageArchive::Format::TarGzip));
        QVERIFY(writer.addPath(root));
        QVERIFY(!writer.addPath(root + QStringLiteral("/loop")));
        QVERIFY(!writer.addPath(m_dir->filePath(QStringLiteral("missing"))));
        QVERIFY(writer.close());
    }
    buffer.seek(0);
    const QString out = m_dir->filePath(QStringLiteral("out"));
    QVERIFY(extract(&buffer, out));
    Tree expected = readTree(root);
    // readTree() marks links with "@", so these two keys are the links alone; what remains is what
    // the archive should hold.
    expected.remove(QStringLiteral("loop@"));
    expected.remove(QStringLiteral("host@"));
    QCOMPARE(readTree(out + QStringLiteral("/archive.suld")), expected);
}

QTEST_GUILESS_MAIN(tst_PackageArchive)
#include "tst_packagearchive.moc"
