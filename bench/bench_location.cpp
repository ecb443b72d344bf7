// Saves and opens a location of 10,000 small stored objects and 50 MB of files, phase by phase,
// and prints each time next to GNU tar packing ("tar czf") and unpacking ("tar xzf") the same
// database folder. Packing and expanding aim at no more than 1.5 times tar's time.
// Build without sanitizers (CMAKE_BUILD_TYPE=Release) for meaningful figures.

#include "location/tessaronproject.h"

#include "archive/arraylayout.h"
#include "archive/databaseinfo.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "archive/objectbase.h"
#include "files/loadparameters.h"
#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Fills a database with small objects and its folder with incompressible files, then saves, packs,
// opens and loads it in rounds, with tar working on the same folder. Each step runs through timed
// into a Phase that keeps the best round, and print sets it beside tar's. Within a round the order
// matters: the saved location file is what gets opened, the opened folder is what gets loaded, and
// the tar file just packed is what tar unpacks. A failed step ends the process through fail.
constexpr int ObjectCount = 10000;
constexpr int FileCount = 50;
constexpr qint64 FileSize = 1024 * 1024;
constexpr int Rounds = 3;
constexpr quint32 BenchCode = 60200;

class BenchObject : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return BenchCode; }
    // Fields are streamed without names, so load must read them in exactly this order and with
    // these types.
    void save(OutStream &out) override { out << id << name << x << y << uuid << enabled; }
    void load(InStream &in) override { in >> id >> name >> x >> y >> uuid >> enabled; }
    BenchObject *clone() const override { return new BenchObject(*this); }

    qint32 id = 0;
    QString name;
    double x = 0;
    double y = 0;
    QUuid uuid;
    bool enabled = false;
};

// Four arrays: two whole-array files, one in parts of 100 objects, one part per object.
const ArrayLayout benchLayout[] = {
    {0, ArrayLayout::BinaryForm, QStringLiteral("misc"), 100},
    {1, ArrayLayout::BinaryForm, QStringLiteral("playlist"), 20000},
    {2, ArrayLayout::BinaryForm | 100, QStringLiteral("media_clip"), 20000},
    {3, ArrayLayout::BinaryForm | 1, QStringLiteral("schedule"), 1000},
    {-1, 0, QString(), 0},
};

// Returns whole microseconds, rounded down: 1,234,567 ns gives 1234.
qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1000;
}

// The -1 lifts QProcess's default limit of 30 seconds, which a slow tar could exceed. A program
// that cannot start, crashes or exits with another code than 0 gives false.
bool run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Does not return, so a phase that fails inside timed never records a time.
void fail(const char *what)
{
    std::fprintf(stderr, "bench_location: %s\n", what);
    std::exit(1);
}

// The source and each round's loaded database come from here, so both have the same layout and one
// can read the files the other wrote.
int makeDatabase()
{
    return Archive::createDatabase(DatabaseInfo::forShowProject(DatabaseInfo::Never, DatabaseInfo::Never), benchLayout);
}

void fillDatabase(int db, const QString &folder)
{
    Archive::LoadParameters start;
    start.path = folder;
    // Starts an empty database in this folder instead of reading one. The path is given here
    // because the later saveDatabase call names none.
    start.openExisting = false;
    Archive::loadDatabase(start, db);
    Archive::EditTransaction transaction(db);
    for (int i = 0; i < ObjectCount; ++i) {
        auto *object = new BenchObject;
        object->id = i;
        object->name = QStringLiteral("Object %1").arg(i);
        object->x = i * 0.5;
        object->y = -i * 0.25;
        object->uuid = QUuid::createUuid();
        object->enabled = i % 3 == 0;
        // Gives 50, 3950, 5500 and 500 objects to arrays 0 to 3. Object 4000 is the first in array
        // 2 and 9499 the last; main checks for those 5500 after loading.
        const quint32 array = i < 50 ? 0 : i < 4000 ? 1 : i < 9500 ? 2 : 3;
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(array, id, Archive::ObjectPtr<>(object), db);
    }
    transaction.commit();
}

// Media files do not compress: pseudo-random bytes.
void writeFiles(const QString &folder)
{
    QDir().mkpath(folder);
    QByteArray data(int(FileSize), Qt::Uninitialized);
    // A xorshift state must not be 0, or every word would be 0 and compress to almost nothing. It
    // carries on from file to file, so their contents differ.
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int f = 0; f < FileCount; ++f) {
        auto *words = reinterpret_cast<quint64 *>(data.data());
        // Fills the buffer in words of 8 bytes, so FileSize must stay a multiple of 8 or the tail
        // would be left uninitialized.
        for (qint64 i = 0; i < FileSize / 8; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[i] = state;
        }
        QFile file(folder + QStringLiteral("/clip%1.mpg").arg(f));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            fail("cannot write the media files");
    }
}

QString databaseFolderOf(const TessaronProject &project)
{
    return project.folderPath() + QStringLiteral("/archive.suld");
}

struct Phase
{
    const char *name;
    qint64 best = -1;
    // The first time replaces the -1, later ones only when smaller: 900, 850 and 870 leave 850.
    void add(qint64 us) { best = best < 0 ? us : std::min(best, us); }
};

void print(const Phase &phase, const Phase *reference = nullptr)
{
    if (reference)
        std::printf("  %-26s %9.1f ms   %-10s %9.1f ms   ratio %.2f\n", phase.name, phase.best / 1000.0,
                    reference->name, reference->best / 1000.0, double(phase.best) / double(reference->best));
    else
        std::printf("  %-26s %9.1f ms\n", phase.name, phase.best / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    // Set before the application and any project exist, so that paths derived from HOME fall in
    // the temporary folder.
    qputenv("HOME", QFile::encodeName(home.path()));
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    Archive::Registry::registerClass<BenchObject, Archive::ObjectBase>(BenchCode, QStringLiteral("BenchObject"));

    QTemporaryDir work;
    const QString locationFile = work.filePath(QStringLiteral("bench.tsn"));
    const QString tarFile = work.filePath(QStringLiteral("bench.tgz"));
    const QUuid uuid = QUuid::createUuid();

    TessaronProject source(false);
    source.setUuid(uuid);
    if (!source.create(uuid, QString()))
        fail("cannot create the working folder");
    const QString databaseFolder = source.folderPath() + QStringLiteral("/archive.suld");
    const int sourceDb = makeDatabase();
    fillDatabase(sourceDb, databaseFolder);
    // The files lie inside the database folder, so packing and tar both take them along with the
    // objects.
    writeFiles(databaseFolder + QStringLiteral("/resources"));

    Phase saveDatabase{"save database (forced)"};
    Phase pack{"pack location"};
    Phase tarPack{"tar czf"};
    Phase expand{"expand location"};
    Phase tarExpand{"tar xzf"};
    Phase loadDatabase{"load database"};

    for (int round = 0; round < Rounds; ++round) {
        // The objects do not change between rounds, so the save is forced to have work to time
        // each time.
        saveDatabase.add(timed([&] { Archive::saveDatabase(sourceDb, 1); }));
        pack.add(timed([&] {
            if (!source.save(locationFile))
                fail("cannot save the location");
        }));
        // Removed outside the timing, so tar writes a new file in each round.
        QFile::remove(tarFile);
        tarPack.add(timed([&] {
            if (!run(QStringLiteral("tar"), {QStringLiteral("czf"), tarFile, QStringLiteral("-C"), source.folderPath(),
                                             QStringLiteral("archive.suld")}))
                fail("tar czf failed");
        }));

        // A fresh open each round: no cached folder to reuse.
        {
            // Serves only to ask for the cache root, and is gone before the timed open.
            TessaronProject probe(false);
            QDir(probe.cacheRoot() + WorkingFolder::folderName(locationFile, uuid)).removeRecursively();
        }
        // Declared outside the timed work because the load and the file check below still read its
        // folder.
        TessaronProject opened(false);
        expand.add(timed([&] {
            if (opened.open(locationFile) != WorkingFolder::OpenResult::Opened)
                fail("cannot open the location");
        }));
        const QString unpacked = work.filePath(QStringLiteral("unpacked"));
        QDir(unpacked).removeRecursively();
        // tar's -C needs an existing folder; emptying it first makes every round create all files
        // anew.
        QDir().mkpath(unpacked);
        tarExpand.add(timed([&] {
            if (!run(QStringLiteral("tar"), {QStringLiteral("xzf"), tarFile, QStringLiteral("-C"), unpacked}))
                fail("tar xzf failed");
        }));

        // Made outside the timing, so the phase covers only the reading.
        const int loaded = makeDatabase();
        loadDatabase.add(timed([&] {
            Archive::LoadParameters parameters;
            parameters.path = opened.folderPath() + QStringLiteral("/archive.suld");
            Archive::loadDatabase(parameters, loaded);
        }));
        if (Archive::objectCount(2, loaded) != 5500)
            fail("the loaded database differs");
        const QFileInfoList files = QDir(databaseFolderOf(opened) + QStringLiteral("/resources")).entryInfoList(QDir::Files);
        // The count is compared first, so first() is never called on an empty list.
        if (files.size() != FileCount || files.first().size() != FileSize)
            fail("the expanded files differ");
        Archive::deleteDatabase(loaded);
    }

    std::printf("Location of %d objects and %d MB of files, best of %d rounds:\n", ObjectCount,
                int(FileCount * FileSize / (1024 * 1024)), Rounds);
    std::printf("Location file %.1f MB, tar file %.1f MB\n", QFileInfo(locationFile).size() / 1048576.0,
                QFileInfo(tarFile).size() / 1048576.0);
    std::printf("Saving:\n");
    // Printed without a reference, as tar has no matching step.
    print(saveDatabase);
    print(pack, &tarPack);
    std::printf("Opening:\n");
    print(expand, &tarExpand);
    print(loadDatabase);
    Archive::deleteDatabase(sourceDb);
    return 0;
}
