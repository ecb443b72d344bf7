/*
 * Checks how databases reach the disk and come back, both as a folder with an index file and array
 * files and as a single stream file. filledDatabase() prepares a database in memory, a save writes
 * it, and loadInto() or loadError() reads the result into a fresh one, whose slots contents()
 * turns into comparable text. Tests of partial saves overwrite the files with a marker and see
 * which ones a save replaces; tests of failed saves compare a byte snapshot of the folder before
 * and after. A failing load gives error code 5 and a failing save code 7, apart from the few cases
 * checked otherwise. Each test gets its own temporary folder, and cleanup() deletes the databases
 * that makeDatabase() listed.
 */
#include "archivetesthelpers.h"
#include "filetesthelpers.h"
#include "threadtesthelpers.h"

#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/arraylayout.h"
#include "archive/database.h"
#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "files/saveprogressscope.h"
#include "streams/binaryoutstream.h"
#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/registry.h"
#include "streams/version_exception.h"

#include <QtTest>

#include <csignal>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using Archive::ObjectId;
using Archive::ObjectPtr;
using namespace FileTest;

namespace {

// The class code stored with a TestRecord. initTestCase() registers the class under it and
// typeId() returns it, so the two have to agree.
constexpr quint32 RecordCode = 9001;
// The format version most tests write and the highest one that loadInto() and loadError() accept.
// Tests of other versions go just above or below it.
constexpr quint16 Version = 275;

// A small stored class: a text and a number.
class TestRecord : public Archive::ObjectBase
{
public:
    QString text;
    qint32 number = 0;

    // Reads the fields in the order save() writes them; a change to one needs the same change in
    // the other.
    void load(InStream &in) override { in >> text >> number; }
    void save(OutStream &out) override { out << text << number; }
    quint32 typeId() const override { return RecordCode; }
    // The implicit copy constructor copies the base part and both fields. A field added later is
    // copied without a change here, but must be added to load() and save().
    TestRecord *clone() const override { return new TestRecord(*this); }
};

// The ids leave gaps at 2 and 4, and 7 and 77 are free as well; tests use such numbers for arrays
// the layout lacks.
enum : quint32 { Alpha = 0, Scratch = 1, Parts = 3, Single = 5 };

// The small number added to the flags is how many objects go into one file: 3 for parts, 1 for
// single, and none for alpha, which is written whole. The last number is the capacity, so alpha
// accepts ids 0 to 99. The row with id -1 ends the table.
const ArrayLayout testLayout[] = {
    {Alpha, ArrayLayout::BinaryForm, QStringLiteral("alpha"), 100},
    {Parts, ArrayLayout::BinaryForm | 3, QStringLiteral("parts"), 50},
    {Scratch, ArrayLayout::Transient, QStringLiteral("scratch"), 10},
    {Single, ArrayLayout::BinaryForm | 1, QStringLiteral("single"), 10},
    {-1, 0, QString(), 0},
};

ObjectPtr<> record(const QString &text, qint32 number)
{
    auto *r = new TestRecord;
    r->text = text;
    r->number = number;
    return ObjectPtr<>(r);
}

// With NoObject the archive picks the next id and stores it in the id argument, which is why it is
// returned after the call. A given id places the object there: id 2 in an empty array leaves slots
// 0 and 1 empty. The callers open the transaction and commit it.
ObjectId add(quint32 array, const QString &text, qint32 number, int db, ObjectId id = Archive::NoObject)
{
    Archive::addObject(array, id, record(text, number), db);
    return id;
}

// Changes one object in a transaction of its own, so each call counts as a separate version. A
// failing QVERIFY leaves this helper before the commit, but not the test that called it.
void edit(quint32 array, ObjectId id, const QString &text, int db)
{
    Archive::EditTransaction transaction(db);
    ObjectPtr<TestRecord> copy = Archive::editObject(array, id, db);
    QVERIFY(copy.isValid());
    copy->text = text;
    transaction.commit();
}

// Every slot of an array as "id:sequence:time:text:number", empty slots with "-".
QStringList contents(int db, quint32 arrayId)
{
    QStringList result;
    ArchiveArray *array = Archive::findArray(arrayId, db);
    // Walks slots rather than objects, because an empty slot keeps a sequence number that must
    // survive a save too. In a filled database slot 1 of alpha starts "1:1000003:" and ends
    // "edited twice:1", while slot 2 starts "2:1000002:" and ends in "-".
    for (ObjectId id = 0; id < array->slotCount(); ++id) {
        const ObjectPtr<> slot = array->slot(id);
        const ObjectPtr<TestRecord> typed = slot;
        result << QStringLiteral("%1:%2:%3:%4")
                      .arg(id)
                      .arg(slot.sequence(), 0, 16)
                      .arg(slot.timeStamp())
                      .arg(typed.isValid() ? typed->text + QLatin1Char(':') + QString::number(typed->number)
                                           : QStringLiteral("-"));
    }
    return result;
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    // Hidden files have to be asked for, since the index file name begins with a dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, and the tests compare whole lists.
    files.sort();
    return files;
}

// Overwrites the files below folder with a marker, so that a later save shows which it rewrote.
void markUntouched(const QString &folder, const QStringList &files)
{
    // The database in memory knows nothing of this, so it can go on saving, but the folder cannot
    // be loaded until the marked files have been written again.
    for (const QString &file : files)
        writeFile(folder + QLatin1Char('/') + file, "untouched");
}

// Those of the files that no longer hold the marker.
QStringList rewrittenFiles(const QString &folder, const QStringList &files)
{
    // Keeps the order of the given list, so a sorted input gives a result that can be compared
    // directly.
    QStringList rewritten;
    for (const QString &file : files)
        if (readFile(folder + QLatin1Char('/') + file) != "untouched")
            rewritten << file;
    return rewritten;
}

// Every file below folder, hidden ones included, with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    // Two snapshots are equal only when names and bytes both agree, so a leftover temporary file
    // shows up as well as a changed one.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(folder).relativeFilePath(path), readFile(path));
    }
    return files;
}

// Runs work in a child process whose files cannot grow beyond limit bytes, as on a full disk: a
// write beyond it fails (SIGXFSZ is ignored) instead of ending the process. Returns the child's
// exit code, or -1 when it did not exit normally.
int inChildWithFileSizeLimit(rlim_t limit, const std::function<int()> &work)
{
    // Empties the stdio buffers first, so that the child does not start with a copy of output that
    // is still pending.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap{limit, limit};
        // 100 means that the limit is set and is then replaced by the result of the work; 101
        // means that it could not be set and 102 that an exception got out. The work should return
        // small numbers apart from these.
        int code = setrlimit(RLIMIT_FSIZE, &cap) == 0 ? 100 : 101;
        if (code == 100) {
            // No exception may leave this block: it would unwind into the child's copy of the test
            // runner, which would then carry on with the remaining tests.
            try {
                code = work();
            } catch (...) {
                code = 102;
            }
        }
        // No test framework, destructors or leak checks run in the child.
        _exit(code);
    }
    int status = 0;
    // Covers a failed fork, a failed wait and a child ended by a signal. The exit status holds
    // eight bits, so results have to lie between 0 and 255.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Cancels a reporter at its n-th progress report (counting from 1).
struct CancelAtReport
{
    // Counts down and cancels on reaching 0: a start of 3 goes to 2, 1 and 0, so the third report
    // cancels, and later reports run below zero without a further call. A start of 0 goes straight
    // to -1 and cancels nothing, so a caller who wants that case cancels the reporter himself.
    int reportsLeft;
    // Set after construction, because the reporter needs the address of this struct as its context
    // before it exists itself. It must be set before the first report.
    ProgressReporter *reporter = nullptr;

    static void report(qint64, qint64, void *context)
    {
        auto *self = static_cast<CancelAtReport *>(context);
        if (--self->reportsLeft == 0)
            self->reporter->cancel();
    }
};

// One entry for writeRecord(). An id of 0xffffffff stands for no id, and hasObject set to false
// writes an empty slot.
struct Entry
{
    quint32 id;
    bool hasObject;
};

// An array record with the given entries, as the database writes them.
void writeRecord(OutStream &out, const QVector<Entry> &entries)
{
    // Writes the record by hand so that tests can store entries a database would not produce. The
    // number of entries comes first and then one tagged block for each: {{0, true}, {4, true}}
    // gives a count of 2, then the blocks for ids 0 and 4. Tags and field order have to match what
    // the loading code reads.
    out.writeOpeningTag(51, true);
    out << quint32(entries.size());
    for (const Entry &e : entries) {
        out.writeOpeningTag(52, true);
        out << e.id << quint32(0x01000001) << quint32(1000);
        // All crafted objects carry the same text and the number 0, so tests tell them apart by
        // id.
        TestRecord r;
        r.text = QStringLiteral("crafted");
        out.writeObject(e.hasObject ? &r : nullptr);
        out.writeClosingTag(52);
    }
    out.writeClosingTag(51);
}

} // namespace

// Lets QtTest keep the type in a data column. The macro specialises a global template, so the
// unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(QVector<Entry>)

namespace {

// Keeps the progress reports in the order they arrive, as pairs of steps done and steps in total.
// The object is handed to the reporter as its context and has to outlive it.
struct Fractions
{
    QVector<QPair<qint64, qint64>> seen;
    static void record(qint64 n, qint64 d, void *context) { static_cast<Fractions *>(context)->seen.append({n, d}); }
};

} // namespace

class tst_DatabaseFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void folderRoundTrip_data();
    void folderRoundTrip();
    void singleStreamFileRoundTrip_data();
    void singleStreamFileRoundTrip();
    void onlyChangedArraysAreRewritten();
    void onlyChangedPartFilesAreRewritten();
    void forcedSaveKeepsTheChangesForTheNextOrdinarySave();
    void ordinarySaveOfAStreamFileSettlesTheChanges();
    void saveArrayWritesOneWholeArray();
    void saveAsMovesTheDatabase();
    void saveAsRefusals_data();
    void saveAsRefusals();
    void loadRefusals_data();
    void loadRefusals();
    void damagedArrayRecords_data();
    void damagedArrayRecords();
    void entryWithoutIdGetsTheNextId();
    void partFileNamesAreChecked_data();
    void partFileNamesAreChecked();
    void olderRecordsLoadWithoutInstanceUuid();
    void indexFileEndingAfterTheUuid();
    void newerFilesAreRefusedWithTheirVersion();
    void startingANewDatabase();
    void loadReportsProgressAndCanBeCancelled();
    void saveReportsProgressAndCanBeCancelled();
    void saveCancelledFromAnotherThread();
    void autoSaveWritesAfterTheDelay();
    void uninitialisedDatabaseRefuses();
    void fullDiskLeavesTheLastSave_data();
    void fullDiskLeavesTheLastSave();
    void interruptedSaveLeavesTheLastSave_data();
    void interruptedSaveLeavesTheLastSave();
    void cancelledSaveAsLeavesNothingBehind();
    void laterSavesKeepTheFormOfASaveAs_data();
    void laterSavesKeepTheFormOfASaveAs();
    void shortArrayFilesAreDamaged_data();
    void shortArrayFilesAreDamaged();
    void deletionIsTheOnlyChange_data();
    void deletionIsTheOnlyChange();
    void arrayLoadedInTheOtherFormKeepsIt();
    void arrayStoredWholeWhereTheLayoutHasParts();

private:
    // The delay is also used as the maximum delay. The default keeps timers from saving in the
    // middle of a test.
    int makeDatabase(qint32 delay = DatabaseInfo::Never);
    int filledDatabase(const QString &folder);
    // Lists the new database for cleanup() before loading, so it is removed even when the load
    // throws. The two optional pointers receive what the load found in the file.
    int loadInto(const QString &path, quint16 *versionRead = nullptr, QByteArray *header = nullptr);
    // The archive error code of loading path into a fresh database, or -1 when it loads.
    int loadError(const QString &path);
    // The contents of every persistent array.
    QMap<quint32, QStringList> allContents(int db);

    // Replaced by init(); destroying a QTemporaryDir deletes the folder with all its files.
    QScopedPointer<QTemporaryDir> m_dir;
    // Ids from makeDatabase(), for cleanup() to delete. loadError() makes and deletes its own
    // database and does not appear here.
    QList<int> m_databases;
};

// QtTest runs this once, before the first test. The check keeps the same class code from being
// registered twice.
void tst_DatabaseFiles::initTestCase()
{
    if (!Archive::Registry::isRegistered(RecordCode))
        Archive::Registry::registerClass<TestRecord, Archive::ObjectBase>(RecordCode, QStringLiteral("TestRecord"));
}

void tst_DatabaseFiles::init()
{
    // A new folder for each test function and each data row, so no file of an earlier run can be
    // mistaken for a result. The previous folder goes away here.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_DatabaseFiles::cleanup()
{
    // Some tests delete a loaded database themselves, and deleting a missing id throws, so the
    // list may hold ids that are already gone.
    for (int id : qAsConst(m_databases))
        if (Archive::databaseExists(id))
            Archive::deleteDatabase(id);
    m_databases.clear();
}

int tst_DatabaseFiles::makeDatabase(qint32 delay)
{
    // With a delay of 20 the maximum is also given as 20, and the database raises it to four times
    // the delay, 80.
    const int id = Archive::createDatabase(ArchiveTest::info(delay, delay), testLayout);
    m_databases << id;
    return id;
}

// A database in the folder form with objects in every kind of array, an empty slot below the
// highest id, and two edits of one object.
int tst_DatabaseFiles::filledDatabase(const QString &folder)
{
    const int db = makeDatabase();
    Archive::LoadParameters start;
    start.path = folder;
    // Starts a new database bound to the folder instead of opening one. Nothing is on disk yet:
    // the index file appears with the first save, so callers that need files have to save first.
    start.openExisting = false;
    start.header = QByteArray("header block");
    Archive::loadDatabase(start, db);
    {
        // Gives alpha the ids 0 to 4, parts 0 to 7 and scratch 0. The object in single goes to id
        // 2 on purpose and leaves two empty slots below it, which must be saved as well.
        Archive::EditTransaction t(db);
        for (int i = 0; i < 5; ++i)
            add(Alpha, QStringLiteral("alpha %1").arg(i), i, db);
        for (int i = 0; i < 8; ++i)
            add(Parts, QStringLiteral("part %1").arg(i), 100 + i, db);
        add(Single, QStringLiteral("single"), 7, db, 2);
        add(Scratch, QStringLiteral("transient"), 1, db);
        t.commit();
    }
    // Two separate commits, so the sequence number of slot 1 goes up twice after the add, to
    // 0x01000003.
    edit(Alpha, 1, QStringLiteral("edited once"), db);
    edit(Alpha, 1, QStringLiteral("edited twice"), db);
    {
        Archive::EditTransaction t(db);
        // Leaves slot 2 empty below the highest id. Alpha then holds 4 objects in 5 slots, and the
        // next free id is 5, not 2.
        Archive::removeObject(Alpha, Archive::findObject(Alpha, 2, db), db);
        t.commit();
    }
    return db;
}

int tst_DatabaseFiles::loadInto(const QString &path, quint16 *versionRead, QByteArray *header)
{
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = path;
    parameters.maximumVersion = Version;
    // The header goes both ways: the caller's block is taken over by the database, and after the
    // load the parameter holds the block found on disk. Using a different text here keeps the two
    // apart.
    parameters.header = QByteArray("written by this program");
    // Throws on a refused load, and the tests that expect this rely on it. The check after it uses
    // qFatal(), because the QtTest macros return without a value and this function returns an id.
    Archive::loadDatabase(parameters, db);
    // The database writes the block it was given; the one found comes back in the parameters.
    if (Archive::database(db)->header() != QByteArray("written by this program"))
        qFatal("header block not taken over");
    if (versionRead)
        *versionRead = parameters.versionRead;
    if (header)
        *header = parameters.header;
    return db;
}

int tst_DatabaseFiles::loadError(const QString &path)
{
    // Made and deleted here instead of through makeDatabase(), because one test calls this for
    // each length of a file and would otherwise pile up databases until cleanup().
    const int db = Archive::createDatabase(ArchiveTest::info(), testLayout);
    Archive::LoadParameters parameters;
    parameters.path = path;
    parameters.maximumVersion = Version;
    // Stays -1 when the load succeeds. The deletion below runs after a success and after an
    // archive error alike.
    int code = -1;
    try {
        Archive::loadDatabase(parameters, db);
    } catch (const Archive::archive_exception &e) {
        code = e.code();
    }
    Archive::deleteDatabase(db);
    return code;
}

QMap<quint32, QStringList> tst_DatabaseFiles::allContents(int db)
{
    QMap<quint32, QStringList> result;
    // Scratch is left out: a transient array is not saved, so it would differ after a reload.
    for (quint32 array : {Alpha, Parts, Single})
        result.insert(array, contents(db, array));
    return result;
}

void tst_DatabaseFiles::folderRoundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QStringList>("files");
    // Parts has ids 0 to 7 at three per file, which gives the runs 0-2, 3-5 and 6-8; the last is
    // named for the whole run although slot 8 is unused. Single has one object at id 2, yet files
    // for its empty slots 0 and 1 are written too.
    QTest::newRow("binary") << 1
                            << QStringList{QStringLiteral(".test_project"), QStringLiteral("alpha.tolm"),
                                           QStringLiteral("parts/0-2.tolm"), QStringLiteral("parts/3-5.tolm"),
                                           QStringLiteral("parts/6-8.tolm"), QStringLiteral("single/0.tolm"),
                                           QStringLiteral("single/1.tolm"), QStringLiteral("single/2.tolm")};
    // The same files in the text form, whose suffix has a "t" added. The index file keeps its name
    // in both forms.
    QTest::newRow("text") << 2
                          << QStringList{QStringLiteral(".test_project"), QStringLiteral("alpha.tolmt"),
                                         QStringLiteral("parts/0-2.tolmt"), QStringLiteral("parts/3-5.tolmt"),
                                         QStringLiteral("parts/6-8.tolmt"), QStringLiteral("single/0.tolmt"),
                                         QStringLiteral("single/1.tolmt"), QStringLiteral("single/2.tolmt")};
}

void tst_DatabaseFiles::folderRoundTrip()
{
    QFETCH(int, format);
    QFETCH(QStringList, files);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    // The source was filled under another folder, so this writes it in full to a new place. The
    // last number before the uuid selects the form: 2 is a folder, 1 a single stream file.
    Archive::saveDatabaseAs(folder, Version, format, 2, QUuid(), source);
    QCOMPARE(filesBelow(folder), files);

    quint16 versionRead = 0;
    QByteArray header;
    const int loaded = loadInto(folder, &versionRead, &header);
    QCOMPARE(versionRead, Version);
    QCOMPARE(header, QByteArray("header block"));
    Archive::Database *a = Archive::database(source);
    Archive::Database *b = Archive::database(loaded);
    QCOMPARE(b->uuid(), a->uuid());
    QCOMPARE(b->instanceUuid(), a->instanceUuid());
    QVERIFY(!b->instanceUuid().isNull());
    QVERIFY(!b->isSingleStreamFile());
    QVERIFY(!b->isModified());
    // Compares sequence numbers and time stamps along with the data, and the empty slots too, so a
    // load that renumbered anything would fail here.
    for (quint32 array : {Alpha, Parts, Single})
        QCOMPARE(contents(loaded, array), contents(source, array));
    // Five objects were added to alpha and one was removed.
    QCOMPARE(Archive::objectCount(Alpha, loaded), 4);
    QCOMPARE(Archive::objectCount(Parts, loaded), 8);
    QCOMPARE(Archive::objectCount(Scratch, loaded), 0); // transient arrays are never written
    // The empty slot kept its number, one above the removed version's.
    QCOMPARE(Archive::findArray(Alpha, loaded)->sequenceOf(2), quint32(0x01000002));
    QCOMPARE(Archive::findArray(Alpha, loaded)->sequenceOf(1), quint32(0x01000003));
    QCOMPARE(Archive::findArray(Parts, loaded)->isBinary(), format == 1);
    QCOMPARE(Archive::findArray(Parts, loaded)->objectsPerFile(), quint32(3));
    // The next object added to the reloaded array still gets a fresh id.
    {
        Archive::EditTransaction t(loaded);
        // The empty slot 2 is not reused: the id comes after the highest slot, 4, although there
        // is a gap below.
        QCOMPARE(add(Alpha, QStringLiteral("new"), 0, loaded), ObjectId(5));
        t.commit();
    }
}

void tst_DatabaseFiles::singleStreamFileRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("binary") << QStringLiteral("whole.tolm") << 1;
    QTest::newRow("text") << QStringLiteral("whole.tolmt") << 2;
}

void tst_DatabaseFiles::singleStreamFileRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    const int source = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    const QString path = m_dir->filePath(name);
    // A stream file is recognised by its suffix, which has to match the format: "tolm" for binary
    // and "tolmt" for text. saveAsRefusals() covers the mismatches.
    Archive::saveDatabaseAs(path, Version, format, 1, QUuid(), source);
    QVERIFY(QFileInfo(path).isFile());
    if (format == 1)
        QVERIFY(readFile(path).startsWith(QByteArray::fromHex("5c5cff335c5c33ff")));

    QByteArray header;
    const int loaded = loadInto(path, nullptr, &header);
    Archive::Database *b = Archive::database(loaded);
    QVERIFY(b->isSingleStreamFile());
    QCOMPARE(b->isBinary(), format == 1);
    QCOMPARE(b->uuid(), Archive::databaseUuid(source));
    QCOMPARE(b->instanceUuid(), Archive::database(source)->instanceUuid());
    QCOMPARE(header, QByteArray("header block"));
    for (quint32 array : {Alpha, Parts, Single})
        QCOMPARE(contents(loaded, array), contents(source, array));
    QCOMPARE(Archive::objectCount(Scratch, loaded), 0);

    // An ordinary save of a loaded stream file writes the stream file again.
    edit(Alpha, 0, QStringLiteral("changed"), loaded);
    Archive::saveDatabase(loaded);
    // Reads the file into a third database, so the comparison is with what is on disk and not with
    // what the second one holds in memory.
    const int again = loadInto(path);
    QCOMPARE(contents(again, Alpha), contents(loaded, Alpha));
}

void tst_DatabaseFiles::onlyChangedArraysAreRewritten()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    // Settles the changes made while filling. Without it the next save would write the arrays
    // anyway and the markers would prove nothing.
    Archive::saveDatabase(db);
    const QStringList files = filesBelow(folder);
    markUntouched(folder, files);

    Archive::saveDatabase(db); // not modified: nothing written
    for (const QString &file : files)
        QCOMPARE(readFile(folder + QLatin1Char('/') + file), QByteArray("untouched"));

    edit(Alpha, 3, QStringLiteral("changed"), db);
    {
        Archive::EditTransaction t(db); // transient changes mark nothing
        // This edit comes before the save together with the one in alpha. If it counted as a
        // change to be stored, a scratch file would have to be written, which must not happen.
        Archive::ObjectPtr<TestRecord> scratch = Archive::editObject(Scratch, 0, db);
        scratch->text = QStringLiteral("scratch");
        t.commit();
    }
    Archive::saveDatabase(db);
    // The index file belongs to the result because a save that writes an array replaces it as
    // well.
    QCOMPARE(rewrittenFiles(folder, files),
             (QStringList{QStringLiteral(".test_project"), QStringLiteral("alpha.tolm")}));
}

void tst_DatabaseFiles::onlyChangedPartFilesAreRewritten()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    Archive::saveDatabase(db);
    markUntouched(folder, filesBelow(folder));
    // Id 3 lies in the second run, 3 to 5, so that part file is the one to be written; 0-2 and 6-8
    // keep the marker.
    edit(Parts, 3, QStringLiteral("changed"), db);
    Archive::saveDatabase(db);
    QCOMPARE(rewrittenFiles(folder, filesBelow(folder)),
             (QStringList{QStringLiteral(".test_project"), QStringLiteral("parts/3-5.tolm")}));
}

void tst_DatabaseFiles::forcedSaveKeepsTheChangesForTheNextOrdinarySave()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    Archive::saveDatabase(db);
    // This change is made before the forced save, so it shows below whether that save forgets what
    // was changed.
    edit(Single, 2, QStringLiteral("changed"), db);
    markUntouched(folder, filesBelow(folder));

    // A forced save writes the unchanged arrays as well, but does not clear the record of what
    // changed since the last ordinary save. The transient array is left out even here.
    Archive::saveDatabase(db, 1); // forced: every persistent array
    QCOMPARE(rewrittenFiles(folder, filesBelow(folder)), filesBelow(folder));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/scratch.tolm")));

    markUntouched(folder, filesBelow(folder));
    edit(Alpha, 0, QStringLiteral("changed"), db);
    Archive::saveDatabase(db);
    // alpha.tolm is due to the edit just made, and single/2.tolm to the one before the forced
    // save: that change is still pending, so the file is written a second time.
    QCOMPARE(rewrittenFiles(folder, filesBelow(folder)),
             (QStringList{QStringLiteral(".test_project"), QStringLiteral("alpha.tolm"),
                          QStringLiteral("single/2.tolm")}));
}

void tst_DatabaseFiles::ordinarySaveOfAStreamFileSettlesTheChanges()
{
    const int db = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    // From here on the database lives in one stream file, where a save writes the arrays together
    // whatever has changed.
    Archive::saveDatabaseAs(m_dir->filePath(QStringLiteral("whole.tolm")), Version, 1, 1, QUuid(), db);
    edit(Alpha, 0, QStringLiteral("changed"), db);
    // The stream form does not need to know which arrays changed, but an ordinary save still has
    // to clear those marks, because the database can return to the folder form later.
    Archive::saveDatabase(db); // everything changed so far is now on disk

    const QString folder = m_dir->filePath(QStringLiteral("db"));
    Archive::saveDatabaseAs(folder, Version, 1, 2, QUuid(), db);
    markUntouched(folder, filesBelow(folder));
    edit(Parts, 3, QStringLiteral("changed"), db);
    Archive::saveDatabase(db);
    // If the marks had outlived the save of the stream file, alpha.tolm and the other part files
    // would be written again here too.
    QCOMPARE(rewrittenFiles(folder, filesBelow(folder)),
             (QStringList{QStringLiteral(".test_project"), QStringLiteral("parts/3-5.tolm")}));
}

void tst_DatabaseFiles::saveArrayWritesOneWholeArray()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    const QString elsewhere = m_dir->filePath(QStringLiteral("one"));
    QDir().mkpath(elsewhere);
    // Writes the array into a single file even though its layout has three objects per file. This
    // affects the one call: the array keeps its setting of 3 and its pending changes.
    QVERIFY(Archive::saveArray(Parts, elsewhere, db));
    QCOMPARE(filesBelow(elsewhere), QStringList{QStringLiteral("parts.tolm")});
    QCOMPARE(Archive::findArray(Parts, db)->objectsPerFile(), quint32(3));
    QVERIFY(Archive::findArray(Parts, db)->hasDirtyIds()); // left for the next ordinary save

    // Loading that file as a one-array folder gives the same objects.
    writeFile(elsewhere + QStringLiteral("/.test_project"), QByteArray());
    {
        QFile index(elsewhere + QStringLiteral("/.test_project"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        QDataStream out(&index);
        // An index file in its shorter form: the header block followed by the uuid, with nothing
        // after it. QDataStream gives the layout the loading code expects.
        out << QByteArray() << QUuid::createUuid();
    }
    const int loaded = loadInto(elsewhere);
    QCOMPARE(contents(loaded, Parts), contents(db, Parts));
    // The folder holds no file for alpha. A missing array file is not an error; the array is empty
    // after the load.
    QCOMPARE(Archive::objectCount(Alpha, loaded), 0);

    // 77 is not in the layout, so there is no array to write.
    QVERIFY_EXCEPTION_THROWN(Archive::saveArray(77, elsewhere, db), Archive::archive_exception);
}

void tst_DatabaseFiles::saveAsMovesTheDatabase()
{
    const int db = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    const QUuid before = Archive::databaseUuid(db);
    const QUuid given = QUuid::createUuid();
    const QString folder = m_dir->filePath(QStringLiteral("moved"));
    // Still unsaved when the database moves, so it has to arrive in the new folder, and the
    // modified mark has to be gone afterwards.
    edit(Alpha, 0, QStringLiteral("unsaved"), db);
    // Version, format and uuid all differ from the current ones, so the checks below can tell that
    // each of them was taken over.
    Archive::saveDatabaseAs(folder, 274, 2, 2, given, db);
    Archive::Database *d = Archive::database(db);
    QCOMPARE(d->uuid(), given);
    QVERIFY(d->uuid() != before);
    QCOMPARE(d->path(), folder);
    QCOMPARE(d->formatVersion(), 274);
    QVERIFY(!d->isBinary());
    QVERIFY(!d->isModified());
    // The arrays keep the form they were written in; the next save goes to the new folder.
    QVERIFY(!Archive::findArray(Alpha, db)->isBinary());
    edit(Alpha, 4, QStringLiteral("after"), db);
    Archive::saveDatabase(db);
    // A later ordinary save must stay with the text form. A binary file beside the text one would
    // mean that alpha is stored twice.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/alpha.tolm")));
    const int loaded = loadInto(folder);
    QCOMPARE(contents(loaded, Alpha), contents(db, Alpha));
    QCOMPARE(Archive::databaseUuid(loaded), given);
}

void tst_DatabaseFiles::saveAsRefusals_data()
{
    // In each row the save-as must stop with code 7 before it changes the database: two for a
    // wrong suffix, one for a suffix of the other format and two for a folder that cannot be used.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("form");
    QTest::newRow("stream file without suffix") << QStringLiteral("whole") << 1 << 1;
    QTest::newRow("stream file with another suffix") << QStringLiteral("whole.txt") << 1 << 1;
    QTest::newRow("binary into the text suffix") << QStringLiteral("whole.tolmt") << 1 << 1;
    QTest::newRow("folder holding something") << QStringLiteral("occupied") << 1 << 2;
    // "afile" is an ordinary file, so no folder can be made below it.
    QTest::newRow("folder below a file") << QStringLiteral("afile/db") << 1 << 2;
}

void tst_DatabaseFiles::saveAsRefusals()
{
    QFETCH(QString, target);
    QFETCH(int, format);
    QFETCH(int, form);
    // The obstacles are created for every row; the target alone decides which one is met.
    QDir().mkpath(m_dir->filePath(QStringLiteral("occupied")));
    writeFile(m_dir->filePath(QStringLiteral("occupied/x")), "x");
    writeFile(m_dir->filePath(QStringLiteral("afile")), "x");
    const int db = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    try {
        Archive::saveDatabaseAs(m_dir->filePath(target), Version, format, form, QUuid(), db);
        QFAIL("saved");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 7);
        QCOMPARE(e.databaseId(), db);
    }
    // A refused save-as must not leave the database half moved: it still counts as modified and
    // still points at its first folder.
    QVERIFY(Archive::database(db)->isModified());
    QCOMPARE(Archive::database(db)->path(), m_dir->filePath(QStringLiteral("first")));

    // A folder that holds only hidden entries counts as empty.
    QDir().mkpath(m_dir->filePath(QStringLiteral("hidden")));
    // The file name starts with a dot, so the folder looks empty to the check and the save goes
    // ahead.
    writeFile(m_dir->filePath(QStringLiteral("hidden/.keep")), "x");
    Archive::saveDatabaseAs(m_dir->filePath(QStringLiteral("hidden")), Version, 0, 2, QUuid(), db);
}

void tst_DatabaseFiles::loadRefusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("indexContent");
    QTest::newRow("missing") << QStringLiteral("nothing-here") << QByteArray();
    QTest::newRow("other suffix") << QStringLiteral("file.txt") << QByteArray();
    QTest::newRow("folder without index") << QStringLiteral("noindex") << QByteArray();
    QByteArray nullUuid;
    {
        // Written through QDataStream so that the content has the right form and the null uuid is
        // its one defect.
        QDataStream out(&nullUuid, QIODevice::WriteOnly);
        out << QByteArray() << QUuid();
    }
    QTest::newRow("null uuid in the index") << QStringLiteral("db") << nullUuid;
    // The four 0xff bytes are how QDataStream stores a null QByteArray. After them come 2 of the
    // 16 bytes of the uuid. The length is given because the text is binary data.
    QTest::newRow("index cut inside the uuid") << QStringLiteral("db") << QByteArray("\xff\xff\xff\xff\x01\x02", 6);
    QTest::newRow("garbage stream file") << QStringLiteral("bad.tolm") << QByteArray();
}

void tst_DatabaseFiles::loadRefusals()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, indexContent);
    // All the inputs are laid out for each row and the path picks one. The folder "db" gets an
    // index file just for the rows that bring content for it.
    writeFile(m_dir->filePath(QStringLiteral("file.txt")), "x");
    writeFile(m_dir->filePath(QStringLiteral("bad.tolm")), "not a stream at all");
    QDir().mkpath(m_dir->filePath(QStringLiteral("noindex")));
    QDir().mkpath(m_dir->filePath(QStringLiteral("db")));
    if (!indexContent.isEmpty())
        writeFile(m_dir->filePath(QStringLiteral("db/.test_project")), indexContent);
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = m_dir->filePath(path);
    try {
        Archive::loadDatabase(parameters, db);
        QFAIL("loaded");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 5);
        // The error names the database that was being loaded, not just the cause.
        QCOMPARE(e.databaseId(), db);
    }
}

void tst_DatabaseFiles::damagedArrayRecords_data()
{
    QTest::addColumn<QVector<Entry>>("entries");
    // The capacity of alpha is 100, so 99 is its last valid id and 100 the first invalid one. An
    // id that is far too large must be refused before slots are made for it. Empty entries are
    // held to the same range, and unlike entries with an object they may not lack an id.
    QTest::newRow("two objects under one id") << QVector<Entry>{{3, true}, {3, true}};
    QTest::newRow("id at the capacity") << QVector<Entry>{{100, true}};
    QTest::newRow("id far beyond the capacity") << QVector<Entry>{{0x7fffffff, true}};
    QTest::newRow("empty entry without id") << QVector<Entry>{{0xffffffff, false}};
    QTest::newRow("empty entry beyond the capacity") << QVector<Entry>{{5000000, false}};
}

void tst_DatabaseFiles::damagedArrayRecords()
{
    QFETCH(QVector<Entry>, entries);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(folder);
    Archive::saveDatabase(source);
    {
        // Replaces one array file by a well-formed stream with crafted entries. The rest of the
        // folder stays as saved, so the load can fail on these entries alone.
        BinaryOutStream out(Version);
        out.open(folder + QStringLiteral("/alpha.tolm"));
        writeRecord(out, entries);
        out.close();
    }
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = folder;
    try {
        Archive::loadDatabase(parameters, db);
        QFAIL("loaded");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 5);
    }
    // The bad id must not have enlarged the array before it was refused; a slot table for
    // 0x7fffffff would need a huge amount of memory.
    QVERIFY(Archive::findArray(Alpha, db)->slotCount() <= 100);
}

void tst_DatabaseFiles::partFileNamesAreChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loads");
    // A part file is named after the first and last id it holds, or after a single id. "0-2"
    // covers three slots, "5-4" none, and "5-3" ends before it starts. "0-4000000000" goes far
    // past the capacity of 50. "0.tolm" loads although the layout has three objects per file.
    QTest::newRow("run of three") << QStringLiteral("0-2.tolm") << true;
    QTest::newRow("single object") << QStringLiteral("0.tolm") << true;
    QTest::newRow("empty run") << QStringLiteral("5-4.tolm") << false;
    QTest::newRow("backwards run") << QStringLiteral("5-3.tolm") << false;
    QTest::newRow("not a number") << QStringLiteral("x.tolm") << false;
    QTest::newRow("huge run") << QStringLiteral("0-4000000000.tolm") << false;
}

void tst_DatabaseFiles::partFileNamesAreChecked()
{
    QFETCH(QString, name);
    QFETCH(bool, loads);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    Archive::saveDatabase(filledDatabase(folder));
    // Takes away the part files just saved, so the crafted one is the only file of the array.
    QDir(folder + QStringLiteral("/parts")).removeRecursively();
    QDir().mkpath(folder + QStringLiteral("/parts"));
    {
        BinaryOutStream out(Version);
        out.open(folder + QStringLiteral("/parts/") + name);
        // The same record goes into the file in each row, so the difference between loading and
        // failing comes from the name.
        writeRecord(out, {{0, true}});
        out.close();
    }
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = folder;
    if (loads) {
        Archive::loadDatabase(parameters, db);
        QCOMPARE(Archive::objectCount(Parts, db), 1);
    } else {
        QVERIFY_EXCEPTION_THROWN(Archive::loadDatabase(parameters, db), Archive::archive_exception);
    }
}

void tst_DatabaseFiles::entryWithoutIdGetsTheNextId()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(folder);
    Archive::saveDatabase(source);
    {
        BinaryOutStream out(Version);
        out.open(folder + QStringLiteral("/alpha.tolm"));
        // The third entry has an object but no id. It takes the place after the highest id so far,
        // so after 0 and 1 it lands in slot 2.
        writeRecord(out, {{0, true}, {1, true}, {0xffffffff, true}});
        out.close();
    }
    const int db = loadInto(folder);
    QCOMPARE(Archive::objectCount(Alpha, db), 3);
    const ObjectPtr<TestRecord> placed = Archive::findObject(Alpha, 2, db);
    QVERIFY(placed.isValid());
    QCOMPARE(placed->text, QStringLiteral("crafted"));
}

void tst_DatabaseFiles::olderRecordsLoadWithoutInstanceUuid()
{
    const QString path = m_dir->filePath(QStringLiteral("old.tolm"));
    const QUuid uuid = QUuid::createUuid();
    {
        BinaryOutStream out(Version);
        out.open(path, QByteArray("old header"));
        // The record under tag 50 has one uuid, while the one under tag 56 further down has two. A
        // load has to accept the shorter record and leave the instance uuid null.
        out.writeOpeningTag(50, true);
        out << uuid;
        // The arrays follow as pairs of id and record, and the id 0xffffffff ends the list.
        out << quint32(Alpha);
        writeRecord(out, {{0, true}, {4, true}});
        out << quint32(0xffffffff);
        out.writeClosingTag(50);
        out.close();
    }
    quint16 versionRead = 0;
    QByteArray header;
    const int db = loadInto(path, &versionRead, &header);
    QCOMPARE(versionRead, Version);
    QCOMPARE(Archive::databaseUuid(db), uuid);
    QVERIFY(Archive::database(db)->instanceUuid().isNull());
    QCOMPARE(header, QByteArray("old header"));
    // Entries 0 and 4 are two objects, although the array then has five slots.
    QCOMPARE(Archive::objectCount(Alpha, db), 2);

    // An array id the layout lacks, and one read twice, are damaged files. The repeated array
    // holds another object each time, so that only its id collides.
    for (const QVector<quint32> &ids : {QVector<quint32>{7}, QVector<quint32>{Alpha, Alpha}}) {
        BinaryOutStream out(Version);
        out.open(path);
        out.writeOpeningTag(56, true);
        out << uuid << uuid;
        for (int i = 0; i < ids.size(); ++i) {
            out << ids.at(i);
            // The loop index is used as the object id: for {Alpha, Alpha} the first record holds
            // object 0 and the second object 1, so the objects themselves do not clash.
            writeRecord(out, {{quint32(i), true}});
        }
        out << quint32(0xffffffff);
        out.writeClosingTag(56);
        out.close();
        QVERIFY_EXCEPTION_THROWN(loadInto(path), Archive::archive_exception);
    }
}

void tst_DatabaseFiles::indexFileEndingAfterTheUuid()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(folder);
    Archive::saveDatabase(source);
    const QUuid uuid = QUuid::createUuid();
    {
        QFile index(folder + QStringLiteral("/.test_project"));
        QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QDataStream out(&index);
        // The index stops right after a complete uuid, with no instance uuid. This is accepted, in
        // contrast to an index that is cut inside the uuid, which loadRefusals() expects to fail.
        out << QByteArray("hdr") << uuid;
    }
    QByteArray header;
    const int db = loadInto(folder, nullptr, &header);
    QCOMPARE(Archive::databaseUuid(db), uuid);
    QVERIFY(Archive::database(db)->instanceUuid().isNull());
    QCOMPARE(header, QByteArray("hdr"));
}

void tst_DatabaseFiles::newerFilesAreRefusedWithTheirVersion()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(folder);
    // Written as version 276, one above what the load below allows.
    Archive::saveDatabaseAs(m_dir->filePath(QStringLiteral("newer")), Version + 1, 0, 0, QUuid(), source);
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = m_dir->filePath(QStringLiteral("newer"));
    parameters.maximumVersion = Version;
    try {
        Archive::loadDatabase(parameters, db);
        QFAIL("loaded");
    } catch (const version_exception &e) {
        QCOMPARE(e.supportedVersion(), Version);
        QCOMPARE(e.fileVersion(), quint16(Version + 1));
        // The folder's stamp, from its index file, names the software that wrote it.
        QCOMPARE(e.fileHeader(), QByteArray("header block"));
    }

    // Older arrays load; the version read is the highest over the arrays.
    const QString mixed = m_dir->filePath(QStringLiteral("mixed"));
    Archive::saveDatabaseAs(mixed, 270, 0, 0, QUuid(), source);
    {
        BinaryOutStream out(273);
        // Puts one array file of version 273 among files of version 270. The load then reports
        // 273, the highest one found, whatever the order of reading.
        out.open(mixed + QStringLiteral("/alpha.tolm"));
        writeRecord(out, {{0, true}});
        out.close();
    }
    quint16 versionRead = 0;
    loadInto(mixed, &versionRead);
    QCOMPARE(versionRead, quint16(273));
}

void tst_DatabaseFiles::startingANewDatabase()
{
    const int db = makeDatabase();
    // The auto-save delay of this database is set to none, yet the signal is still expected once:
    // the request is made in either case, and whether a timer starts is decided afterwards.
    QSignalSpy requests(Archive::database(db), &Archive::Database::requestAutoSaveTimer);
    Archive::LoadParameters parameters;
    parameters.path = m_dir->filePath(QStringLiteral("fresh"));
    parameters.openExisting = false;
    int committed = 0;
    // Counts commits. Starting the database does not count as one, so the single transaction below
    // gives 1. The hook refers to a local variable, so no commit may follow after the test
    // returns.
    parameters.afterCommitHook = [&committed](qint32) { ++committed; };
    Archive::loadDatabase(parameters, db);
    QVERIFY(!Archive::databaseUuid(db).isNull());
    QVERIFY(Archive::database(db)->isModified());
    QCOMPARE(requests.count(), 1);
    {
        Archive::EditTransaction t(db);
        add(Alpha, QStringLiteral("a"), 1, db);
        t.commit();
    }
    QCOMPARE(committed, 1);
    Archive::saveDatabase(db);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("fresh/.test_project"))).isFile());

    // Starting a new database where something exists is refused.
    const int second = makeDatabase();
    try {
        // The parameters are used again unchanged, but their folder exists by now. Starting afresh
        // there would replace a stored database, so code 5 is expected.
        Archive::loadDatabase(parameters, second);
        QFAIL("started");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 5);
    }
}

void tst_DatabaseFiles::loadReportsProgressAndCanBeCancelled()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    Archive::saveDatabase(filledDatabase(folder));

    Fractions fractions;
    ProgressReporter progress(&Fractions::record, nullptr, &fractions);
    const int db = makeDatabase();
    Archive::LoadParameters parameters;
    parameters.path = folder;
    parameters.progress = &progress;
    Archive::loadDatabase(parameters, db);
    // The stage pushed for the load has to be taken off again, or a reporter shared with later
    // work would show wrong fractions. The same is checked after the cancelled load below. The
    // four steps include the transient array.
    QCOMPARE(progress.stageCount(), 0);
    // Pushed at 0 of 4 arrays, one step per array (the last held back), then complete.
    QCOMPARE(fractions.seen, (QVector<QPair<qint64, qint64>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}));

    ProgressReporter cancelled(&Fractions::record, nullptr, &fractions);
    // Cancelled before the load begins, so the load has to notice the flag by itself, without a
    // report in between.
    cancelled.cancel();
    const int other = makeDatabase();
    parameters.progress = &cancelled;
    try {
        Archive::loadDatabase(parameters, other);
        QFAIL("loaded");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 5);
    }
    QCOMPARE(cancelled.stageCount(), 0);
}

void tst_DatabaseFiles::saveReportsProgressAndCanBeCancelled()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);

    ProgressReporter cancelled([](qint64, qint64, void *) {});
    cancelled.cancel();
    {
        // saveDatabase() takes no reporter. The scope makes one current for saves inside the
        // block, and current() gives null again after it ends.
        Archive::SaveProgressScope scope(&cancelled);
        try {
            Archive::saveDatabase(db);
            QFAIL("saved");
        } catch (const Archive::archive_exception &e) {
            QCOMPARE(e.code(), 7);
        }
    }
    QVERIFY(Archive::database(db)->isModified());
    // This would have been the first save, so the missing index file shows that the cancelled save
    // put nothing in its place.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/.test_project")));
    QCOMPARE(cancelled.stageCount(), 0);

    Fractions fractions;
    ProgressReporter progress(&Fractions::record, nullptr, &fractions);
    {
        Archive::SaveProgressScope scope(&progress);
        QCOMPARE(Archive::SaveProgressScope::current(), &progress);
        // The same database saves normally after the cancelled try, since the changes were still
        // pending.
        Archive::saveDatabase(db);
    }
    QVERIFY(Archive::SaveProgressScope::current() == nullptr);
    QCOMPARE(fractions.seen.last(), qMakePair(qint64(4), qint64(4)));
    QVERIFY(!Archive::database(db)->isModified());
    QCOMPARE(contents(loadInto(folder), Alpha), contents(db, Alpha));
}

namespace {

// Hands the first progress report to another thread and waits until that thread has cancelled.
struct CancelHandOver
{
    // The two gates fix the order: the saving thread opens this one and then waits on the other,
    // so the save cannot run on before the cancellation is in.
    ThreadTest::Gate reported;
    ThreadTest::Gate cancelled;
    // Read and cleared in progress() alone; later reports return at once instead of going through
    // the gates again.
    bool first = true;

    static void progress(qint64, qint64, void *context)
    {
        auto *self = static_cast<CancelHandOver *>(context);
        if (!self->first)
            return;
        self->first = false;
        self->reported.open();
        self->cancelled.wait();
    }
};

} // namespace

void tst_DatabaseFiles::saveCancelledFromAnotherThread()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    CancelHandOver handOver;
    ProgressReporter progress(&CancelHandOver::progress, nullptr, &handOver);
    const ProgressReporter::CancelFlag flag = progress.cancelFlag();
    // The thread gets the flag and the gates, not the reporter. It waits for the first report, so
    // the save has to report at least once for it to end.
    std::thread canceller([&handOver, flag] {
        handOver.reported.wait();
        flag->store(1);
        handOver.cancelled.open();
    });
    Archive::SaveProgressScope scope(&progress);
    int code = -1;
    try {
        Archive::saveDatabase(db);
    } catch (const Archive::archive_exception &e) {
        code = e.code();
    }
    // Has to come before the checks: a failing QCOMPARE returns at once, and destroying a
    // std::thread that was not joined ends the program. The catch above makes sure this point is
    // reached on an archive error.
    canceller.join();
    QCOMPARE(code, 7);
    QVERIFY(Archive::database(db)->isModified());
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/.test_project")));
}

void tst_DatabaseFiles::autoSaveWritesAfterTheDelay()
{
    // A delay of 20 milliseconds keeps the wait short. The test itself never calls saveDatabase().
    const int db = makeDatabase(20);
    const QString folder = m_dir->filePath(QStringLiteral("auto"));
    Archive::LoadParameters parameters;
    parameters.path = folder;
    parameters.openExisting = false;
    Archive::loadDatabase(parameters, db);
    // Starting a new database asks for the timer; the save follows on its own.
    QTRY_VERIFY(QFileInfo::exists(folder + QStringLiteral("/.test_project")));
    // QTRY_VERIFY runs the event loop that fires the timer. The modified mark is awaited too,
    // because it is cleared by a completed save, and the next change must start from there.
    QTRY_VERIFY(!Archive::database(db)->isModified());

    {
        Archive::EditTransaction t(db);
        add(Alpha, QStringLiteral("auto"), 1, db);
        t.commit();
    }
    // The commit set the mark again, so seeing it cleared means that a second automatic save has
    // finished and the files can be read.
    QTRY_VERIFY(!Archive::database(db)->isModified());
    QCOMPARE(contents(loadInto(folder), Alpha), contents(db, Alpha));
}

void tst_DatabaseFiles::uninitialisedDatabaseRefuses()
{
    // Made directly and not through createDatabase(), so it has neither a layout nor an id. Both
    // operations have to refuse it instead of working on no arrays.
    Archive::Database bare;
    Archive::LoadParameters parameters;
    parameters.path = m_dir->path();
    QVERIFY_EXCEPTION_THROWN(bare.load(parameters), Archive::archive_exception);
    try {
        bare.save(true, false);
        QFAIL("saved");
    } catch (const Archive::archive_exception &e) {
        QCOMPARE(e.code(), 4);
    }
}

void tst_DatabaseFiles::fullDiskLeavesTheLastSave_data()
{
    // Both forms in both formats; interruptedSaveLeavesTheLastSave() uses the same rows and so
    // depends on these column names.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("form");
    QTest::newRow("folder, binary") << QStringLiteral("db") << 1 << 2;
    QTest::newRow("folder, text") << QStringLiteral("db") << 2 << 2;
    QTest::newRow("stream file, binary") << QStringLiteral("whole.tolm") << 1 << 1;
    QTest::newRow("stream file, text") << QStringLiteral("whole.tolmt") << 2 << 1;
}

void tst_DatabaseFiles::fullDiskLeavesTheLastSave()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, form);
    // The child can report its outcome through an exit code alone, so each outcome has a number.
    // They stay below the codes from 100 up that the helper uses itself.
    enum : int { FailedAndStillModified = 0, Saved = 1, OtherError = 2, NoLongerModified = 3 };
    // 32768 bytes: above the size of each file saved so far, as the loop below makes sure, and
    // below the text of 100000 characters that is added later.
    constexpr rlim_t Limit = 32 * 1024;

    const QString path = m_dir->filePath(name);
    const int db = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    Archive::saveDatabaseAs(path, Version, format, form, QUuid(), db);
    // Taken of the whole temporary folder, so files left beside the target would be noticed as
    // well.
    const QMap<QString, QByteArray> saved = snapshot(m_dir->path());
    const QMap<quint32, QStringList> savedContents = allContents(db);
    for (auto it = saved.cbegin(); it != saved.cend(); ++it)
        QVERIFY(quint64(it.value().size()) < Limit);

    // A small change in the first array and one in the last that no longer fits.
    edit(Alpha, 0, QStringLiteral("small change"), db);
    // The order matters: alpha comes first and can be written, and single, the last array, fails.
    // The save must then not put the finished alpha file in place either.
    edit(Single, 2, QString(100000, QLatin1Char('x')), db);
    // The child works on its own copy of the memory. What its failed save does to the database
    // there is not seen here, so the parent still has both changes pending for the last save.
    const int result = inChildWithFileSizeLimit(Limit, [db] {
        try {
            Archive::saveDatabase(db);
            return int(Saved);
        } catch (const Archive::archive_exception &e) {
            if (e.code() != 7 || e.databaseId() != db)
                return int(OtherError);
        }
        return int(Archive::database(db)->isModified() ? FailedAndStillModified : NoLongerModified);
    });
    QCOMPARE(result, int(FailedAndStillModified));
    // The disk must hold the old save byte for byte, with no partly written or temporary file
    // beside it.
    QCOMPARE(snapshot(m_dir->path()), saved);
    const int loaded = loadInto(path);
    QCOMPARE(allContents(loaded), savedContents);

    // Without the limit the same save succeeds.
    Archive::saveDatabase(db);
    QCOMPARE(allContents(loadInto(path)), allContents(db));
}

void tst_DatabaseFiles::interruptedSaveLeavesTheLastSave_data()
{
    fullDiskLeavesTheLastSave_data();
}

// Stops a save at every progress report in turn, from before the first file to the last report
// before the files are put in place: each time the old files stay exactly as they were.
void tst_DatabaseFiles::interruptedSaveLeavesTheLastSave()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, form);
    const QString path = m_dir->filePath(name);
    const int db = filledDatabase(m_dir->filePath(QStringLiteral("first")));
    Archive::saveDatabaseAs(path, Version, format, form, QUuid(), db);
    const QMap<QString, QByteArray> saved = snapshot(m_dir->path());
    const QMap<quint32, QStringList> savedContents = allContents(db);

    // Changes in every array, among them two of the three runs of part files.
    edit(Alpha, 0, QStringLiteral("changed"), db);
    // Ids 0 and 6 fall into the runs 0-2 and 6-8, so several part files of one array are waiting
    // when a stop comes between them.
    edit(Parts, 0, QStringLiteral("changed"), db);
    edit(Parts, 6, QStringLiteral("changed"), db);
    edit(Single, 2, QStringLiteral("changed"), db);

    int interruptions = 0;
    // Round 0 cancels before the save starts, round n at the n-th report. The loop ends with the
    // first round in which the save finishes before its stop takes effect.
    for (int stop = 0;; ++stop) {
        CancelAtReport cancelAt{stop};
        ProgressReporter progress(&CancelAtReport::report, nullptr, &cancelAt);
        cancelAt.reporter = &progress;
        // A count of 0 never cancels through the callback, so this case is set up by hand.
        if (stop == 0)
            progress.cancel();
        bool completed = false;
        {
            Archive::SaveProgressScope scope(&progress);
            try {
                Archive::saveDatabase(db);
                completed = true;
            } catch (const Archive::archive_exception &e) {
                QCOMPARE(e.code(), 7);
            }
        }
        if (completed)
            break;
        ++interruptions;
        QVERIFY(Archive::database(db)->isModified());
        // Checked after each stop, so a later round starts from the same files and the same
        // pending changes as the first.
        QCOMPARE(snapshot(m_dir->path()), saved);
        const int loaded = loadInto(path);
        QCOMPARE(allContents(loaded), savedContents);
        // Deleted at once, because each round loads another database.
        Archive::deleteDatabase(loaded);
    }
    // Stops before the first array and after each; the folder form also stops between part files.
    const int arrayStops = int(Archive::database(db)->arrayOrder().size()) + 1;
    // The layout has four arrays, so the stream form has to be stopped exactly 5 times: rounds 0
    // to 4 fail and round 5 completes. The folder form has more reports, and so more stops.
    if (form == 1)
        QCOMPARE(interruptions, arrayStops);
    else
        QVERIFY(interruptions > arrayStops);
    // The save that ran to its end wrote all that the stopped ones held back.
    QVERIFY(!Archive::database(db)->isModified());
    QCOMPARE(allContents(loadInto(path)), allContents(db));
}

// A save-as stopped part-way leaves neither files nor a folder that would refuse the next try.
void tst_DatabaseFiles::cancelledSaveAsLeavesNothingBehind()
{
    const QString first = m_dir->filePath(QStringLiteral("first"));
    const int db = filledDatabase(first);
    const QString folder = m_dir->filePath(QStringLiteral("copy"));
    // The third report comes when part of the work is done, so there is something to clear away.
    CancelAtReport cancelAt{3};
    ProgressReporter progress(&CancelAtReport::report, nullptr, &cancelAt);
    cancelAt.reporter = &progress;
    {
        Archive::SaveProgressScope scope(&progress);
        try {
            Archive::saveDatabaseAs(folder, Version, 2, 2, QUuid(), db);
            QFAIL("saved");
        } catch (const Archive::archive_exception &e) {
            QCOMPARE(e.code(), 7);
        }
    }
    QVERIFY(progress.isCancelled());
    // The new folder has to go as well: had it stayed with files in it, the second try below would
    // be refused as a folder that holds something.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(Archive::database(db)->path(), first);
    QVERIFY(Archive::database(db)->isModified());
    // The save-as was to write text. As it failed, the arrays have to keep the binary form, or the
    // next save into the old folder would change their files.
    QVERIFY(Archive::findArray(Alpha, db)->isBinary());

    Archive::saveDatabaseAs(folder, Version, 2, 2, QUuid(), db);
    QCOMPARE(allContents(loadInto(folder)), allContents(db));
}

void tst_DatabaseFiles::laterSavesKeepTheFormOfASaveAs_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("binary to text") << 1 << 2;
    QTest::newRow("text to binary") << 2 << 1;
}

void tst_DatabaseFiles::laterSavesKeepTheFormOfASaveAs()
{
    QFETCH(int, from);
    QFETCH(int, to);
    const QString first = m_dir->filePath(QStringLiteral("first"));
    const QString second = m_dir->filePath(QStringLiteral("second"));
    // Three folders take part: "new" is just the place the database is started with, "first" holds
    // it in the old format and "second" in the new one.
    Archive::saveDatabaseAs(first, Version, from, 2, QUuid(), filledDatabase(m_dir->filePath(QStringLiteral("new"))));
    const int db = loadInto(first); // its arrays take the form of their files

    Archive::saveDatabaseAs(second, Version, to, 2, QUuid(), db);
    // The first save covers alpha and parts, and the second covers single. An array that was left
    // alone in the first save has to remember the new form too.
    edit(Alpha, 0, QStringLiteral("after"), db);
    edit(Parts, 3, QStringLiteral("after"), db);
    Archive::saveDatabase(db);
    edit(Single, 2, QStringLiteral("later"), db);
    Archive::saveDatabase(db);

    // The dot and the end of the name keep the suffixes apart: a name ending in ".tolmt" does not
    // end in ".tolm", so the check works in both directions.
    const QString oldSuffix = QLatin1Char('.') + QLatin1String(from == 1 ? "tolm" : "tolmt");
    for (const QString &file : filesBelow(second))
        QVERIFY2(!file.endsWith(oldSuffix), qPrintable(file));
    const int loaded = loadInto(second);
    QCOMPARE(allContents(loaded), allContents(db));
    QCOMPARE(Archive::findArray(Parts, loaded)->isBinary(), to == 1);
}

void tst_DatabaseFiles::shortArrayFilesAreDamaged_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("array file") << QStringLiteral("alpha.tolm");
    QTest::newRow("part file") << QStringLiteral("parts/3-5.tolm");
}

// A file cut anywhere, even by its last byte, fails to load; no record is filled with defaults.
void tst_DatabaseFiles::shortArrayFilesAreDamaged()
{
    QFETCH(QString, file);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    Archive::saveDatabase(filledDatabase(folder));
    const QString path = folder + QLatin1Char('/') + file;
    const QByteArray whole = readFile(path);
    QVERIFY(!whole.isEmpty());
    // The whole file has to load first; otherwise the failures below would say nothing about the
    // missing bytes.
    QCOMPARE(loadError(folder), -1);
    // Goes from one byte short down to the empty file. An empty file must fail as well, although a
    // file that is missing altogether counts as an empty array.
    for (int length = whole.size() - 1; length >= 0; --length) {
        writeFile(path, whole.left(length));
        QVERIFY2(loadError(folder) == 5, qPrintable(QStringLiteral("%1 of %2 bytes").arg(length).arg(whole.size())));
    }
}

void tst_DatabaseFiles::deletionIsTheOnlyChange_data()
{
    QTest::addColumn<quint32>("array");
    QTest::addColumn<ObjectId>("id");
    // The casts matter: QtTest checks that a value has exactly the type of its column, and an enum
    // value or a plain int would not match.
    QTest::newRow("array file") << quint32(Alpha) << ObjectId(3);
    QTest::newRow("part file") << quint32(Parts) << ObjectId(4);
    QTest::newRow("part file of one object") << quint32(Single) << ObjectId(2);
}

void tst_DatabaseFiles::deletionIsTheOnlyChange()
{
    QFETCH(quint32, array);
    QFETCH(ObjectId, id);
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int db = filledDatabase(folder);
    // Settles the changes from filling, so that the removal is the one thing the next save has to
    // write.
    Archive::saveDatabase(db);
    {
        Archive::EditTransaction t(db);
        Archive::removeObject(array, Archive::findObject(array, id, db), db);
        t.commit();
    }
    Archive::saveDatabase(db);
    const int loaded = loadInto(folder);
    QVERIFY(!Archive::findObject(array, id, loaded).isValid());
    // A removal that was not marked as a change would leave the old file in place, and the object
    // would be back after the load. The comparison also covers the sequence number of the emptied
    // slot.
    QCOMPARE(allContents(loaded), allContents(db));
}

void tst_DatabaseFiles::arrayLoadedInTheOtherFormKeepsIt()
{
    // The layout keeps every array in the binary form; these files are text.
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    Archive::saveDatabaseAs(folder, Version, 2, 2, QUuid(), filledDatabase(m_dir->filePath(QStringLiteral("first"))));
    // The names of the text files, for the comparison after the save.
    const QStringList files = filesBelow(folder);
    const int db = loadInto(folder);
    edit(Alpha, 0, QStringLiteral("edited"), db);
    edit(Parts, 7, QStringLiteral("edited"), db);
    Archive::saveDatabase(db);
    // The same names as before: a save that went by the layout would have put binary files beside
    // the text ones, with two versions of an array in one folder.
    QCOMPARE(filesBelow(folder), files);
    const int loaded = loadInto(folder);
    QCOMPARE(allContents(loaded), allContents(db));
    const ObjectPtr<TestRecord> edited = Archive::findObject(Parts, 7, loaded);
    QVERIFY(edited.isValid());
    QCOMPARE(edited->text, QStringLiteral("edited"));
}

// An array found in one file, though its layout stores it in part files (saveArray writes it so,
// as could an older layout), stays in one file: a save of its changed runs alone would hide the
// rest of it from the next load.
void tst_DatabaseFiles::arrayStoredWholeWhereTheLayoutHasParts()
{
    const QString folder = m_dir->filePath(QStringLiteral("db"));
    const int source = filledDatabase(folder);
    Archive::saveDatabase(source);
    QVERIFY(QDir(folder + QStringLiteral("/parts")).removeRecursively());
    // Stores parts as one file in the folder that has just lost its part files, so the load finds
    // the array in that form alone.
    QVERIFY(Archive::saveArray(Parts, folder, source));

    const int db = loadInto(folder);
    QCOMPARE(contents(db, Parts), contents(source, Parts));
    edit(Parts, 3, QStringLiteral("edited"), db);
    Archive::saveDatabase(db);
    const int loaded = loadInto(folder);
    // Had the edit been saved as the run 3-5 in a part file of its own, this load could not show
    // both that run and the objects 0 to 2 and 6 to 7 from the whole file.
    QCOMPARE(contents(loaded, Parts), contents(db, Parts));
}

// Provides a QCoreApplication, whose event loop the auto-save test needs for its timers.
QTEST_GUILESS_MAIN(tst_DatabaseFiles)
#include "tst_databasefiles.moc"
