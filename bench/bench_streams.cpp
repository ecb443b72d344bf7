// Writes and reads 100,000 small stored objects through the binary archive stream, and the same
// values through a bare QDataStream on a QFile, and prints both times and their ratio.
// Build without sanitizers for meaningful figures.

#include "archive/objectbase.h"
#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/registry.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int ObjectCount = 100000;
constexpr int Rounds = 5;
// Stays below 65536, because bareWrite stores it as a quint16 tag in front of each record.
constexpr quint32 BenchCode = 60100;

struct Values
{
    qint32 id = 0;
    double x = 0;
    double y = 0;
    QString name;
    bool enabled = false;
    quint16 kind = 0;
};

// The field order in save and load has to match, and bareWrite and bareRead repeat it by hand. A
// field added here must go into those two as well, or the size check in main ends the run with an
// error.
class BenchObject : public Archive::ObjectBase
{
public:
    quint32 typeId() const override { return BenchCode; }
    void save(OutStream &out) override { out << v.id << v.x << v.y << v.name << v.enabled << v.kind; }
    void load(InStream &in) override { in >> v.id >> v.x >> v.y >> v.name >> v.enabled >> v.kind; }
    Values v;
};

// Values follow from the index alone, so each run writes the same data. For i = 501: x is 250.5, y
// is -125.25, the name is "Fixture 1", enabled is true (501 divides by 3) and kind is 4.
std::vector<std::unique_ptr<BenchObject>> makeObjects()
{
    std::vector<std::unique_ptr<BenchObject>> objects;
    objects.reserve(ObjectCount);
    for (int i = 0; i < ObjectCount; ++i) {
        auto object = std::make_unique<BenchObject>();
        object->v = Values{i, i * 0.5, -i * 0.25, QStringLiteral("Fixture %1").arg(i % 500), i % 3 == 0, quint16(i % 7)};
        objects.push_back(std::move(object));
    }
    return objects;
}

// Opening and closing count towards the time, as they do in bareWrite. No object count is written,
// so archiveRead relies on ObjectCount.
qint64 archiveWrite(const QString &path, const std::vector<std::unique_ptr<BenchObject>> &objects)
{
    QElapsedTimer timer;
    timer.start();
    BinaryOutStream out(275);
    out.open(path);
    for (const auto &object : objects)
        out.writeObject(object.get());
    out.close();
    return timer.nsecsElapsed();
}

qint64 archiveRead(const QString &path, std::vector<std::unique_ptr<BenchObject>> &objects)
{
    QElapsedTimer timer;
    timer.start();
    objects.clear();
    objects.reserve(ObjectCount);
    BinaryInStream in;
    in.open(path, 275);
    for (int i = 0; i < ObjectCount; ++i) {
        // A new empty pointer each turn, since the previous one was moved into the vector.
        std::unique_ptr<BenchObject> object;
        in.readObject(object);
        objects.push_back(std::move(object));
    }
    in.close();
    return timer.nsecsElapsed();
}

qint64 bareWrite(const QString &path, const std::vector<std::unique_ptr<BenchObject>> &objects)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QDataStream out(&file);
    // Fixes the encoding of doubles and strings. bareRead has to set the same version.
    out.setVersion(QDataStream::Qt_5_4);
    // Stands in for the archive's own header and must take as many bytes, or the two file sizes in
    // main differ.
    out << qint64(0x5c5cff335c5c33ffLL) << quint16(275) << QByteArray();
    for (const auto &object : objects) {
        const Values &v = object->v;
        // With the name "Fixture 1" a record takes 2 + 4 + 8 + 8 + 22 + 1 + 2 = 47 bytes; the
        // string is a 4-byte length and two bytes per character.
        out << quint16(BenchCode) << v.id << v.x << v.y << v.name << v.enabled << v.kind;
    }
    file.close();
    return timer.nsecsElapsed();
}

qint64 bareRead(const QString &path, std::vector<Values> &values)
{
    QElapsedTimer timer;
    timer.start();
    values.clear();
    values.reserve(ObjectCount);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_5_4);
    // The header is read only to bring the stream to the first record; its values are not checked,
    // nor is each record's tag.
    qint64 magic;
    quint16 version;
    QByteArray header;
    in >> magic >> version >> header;
    for (int i = 0; i < ObjectCount; ++i) {
        quint16 tag;
        Values v;
        in >> tag >> v.id >> v.x >> v.y >> v.name >> v.enabled >> v.kind;
        values.push_back(v);
    }
    return timer.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Archive::Registry::registerClass<BenchObject, Archive::ObjectBase>(BenchCode, QStringLiteral("BenchObject"));
    QTemporaryDir dir;
    const QString archivePath = dir.filePath(QStringLiteral("archive.tolm"));
    const QString barePath = dir.filePath(QStringLiteral("bare.bin"));
    const auto objects = makeObjects();

    qint64 bestArchiveWrite = -1, bestArchiveRead = -1, bestBareWrite = -1, bestBareRead = -1;
    // A negative best means no round has been timed yet: from -1, times of 900, 850 and 870 leave
    // 900, 850 and 850.
    auto keepBest = [](qint64 &best, qint64 value) { best = best < 0 ? value : std::min(best, value); };
    for (int round = 0; round < Rounds; ++round) {
        // Declared inside the loop so that both start empty and the objects read are freed at the
        // end of the round, outside the timed functions.
        std::vector<std::unique_ptr<BenchObject>> readObjects;
        std::vector<Values> readValues;
        keepBest(bestArchiveWrite, archiveWrite(archivePath, objects));
        keepBest(bestArchiveRead, archiveRead(archivePath, readObjects));
        keepBest(bestBareWrite, bareWrite(barePath, objects));
        keepBest(bestBareRead, bareRead(barePath, readValues));
        // The size comparison comes first, so back() is not called on an empty readObjects. The
        // last name, "Fixture 499", is a cheap sign that reading stayed in step to the end.
        if (readObjects.size() != objects.size() || readObjects.back()->v.name != objects.back()->v.name
            || readValues.back().name != objects.back()->v.name) {
            std::fprintf(stderr, "read back differs\n");
            return 1;
        }
    }
    // Equal sizes show that both ways wrote the same amount of data, without which the ratios
    // would mean little.
    if (QFile(archivePath).size() != QFile(barePath).size()) {
        std::fprintf(stderr, "file sizes differ\n");
        return 1;
    }

    const auto ms = [](qint64 ns) { return double(ns) / 1e6; };
    std::printf("%d objects, best of %d rounds\n", ObjectCount, Rounds);
    std::printf("write: archive stream %8.2f ms, bare QDataStream %8.2f ms, ratio %.2f\n", ms(bestArchiveWrite),
                ms(bestBareWrite), double(bestArchiveWrite) / double(bestBareWrite));
    std::printf("read:  archive stream %8.2f ms, bare QDataStream %8.2f ms, ratio %.2f\n", ms(bestArchiveRead),
                ms(bestBareRead), double(bestArchiveRead) / double(bestBareRead));
    // Times are summed before dividing, so the slower direction weighs more: archive 30 + 20 ms
    // against bare 10 + 15 ms gives 2.00, where the mean of the two ratios would be 2.17.
    const double total = double(bestArchiveWrite + bestArchiveRead) / double(bestBareWrite + bestBareRead);
    std::printf("total ratio %.2f (goal: at most 2.00)\n", total);
    return 0;
}
