// Writes the seed corpora and the text-form dictionary of the fuzz targets with the program's
// own writers: fuzz_make_seeds <fuzz folder>. Run it again when a format changes.
#include "draftellayout.h"
#include "framearray.h"
#include "lxobjectsregistry.h"
#include "nodemessages.h"
#include "scratchlocation.h"
#include "showprojectheader.h"

#include "archive/archive.h"
#include "archive/databaseinfo.h"
#include "files/loadparameters.h"
#include "files/packagearchive.h"
#include "streams/productconstants.h"
#include "streams/registry.h"
#include "streams/textoutstream.h"
#include "streams/textstreamnames.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

QString outputRoot;
QTemporaryDir *scratch = nullptr;

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "fuzz_make_seeds: %s\n", qPrintable(what));
    std::exit(1);
}

void writeSeed(const QString &target, const QString &name, const QByteArray &bytes)
{
    const QString folder = outputRoot + QStringLiteral("/corpus/") + target;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    if (bytes.size() >= 64 * 1024)
        fail(QStringLiteral("%1 is 64 KB or more").arg(file.fileName()));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(path));
    return file.readAll();
}

// A database of the imported-project layout with a few stored objects, started at path.
int makeDatabase(const DatabaseInfo &info, const QString &path, int frameArrays)
{
    registerLxObjectClasses();
    const int db = Archive::createDatabase(info, draftelDatabaseLayout, -1);
    Archive::LoadParameters start;
    start.path = path;
    start.openExisting = false;
    writeVersionHeader(start.header);
    Archive::loadDatabase(start, db);
    Archive::EditTransaction transaction(db);
    for (int i = 0; i < frameArrays; ++i) {
        auto *record = new FrameArray;
        record->setTargetId(10 + i);
        record->setUuid(2, QUuid::createUuid());
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(i % 2 ? DraftelArray::Controller : DraftelArray::FrameArray, id,
                           Archive::ObjectPtr<>(record), db);
    }
    if (frameArrays > 0) {
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(DraftelArray::Misc, id, Archive::ObjectPtr<>(new Archive::ObjectBase), db);
    }
    transaction.commit();
    return db;
}

void streamSeeds()
{
    const DatabaseInfo info = DatabaseInfo::forAuthoringProject(DatabaseInfo::Never, DatabaseInfo::Never);
    for (const int objects : {0, 3}) {
        const int db = makeDatabase(info, scratch->filePath(QStringLiteral("start")), objects);
        for (const bool binary : {true, false}) {
            const QString suffix = binary ? Product::binaryStreamSuffix() : Product::textStreamSuffix();
            const QString path = scratch->filePath(QStringLiteral("seed.") + suffix);
            Archive::saveDatabaseAs(path, Archive::currentFormatVersion, binary ? 1 : 2, 1, QUuid(), db);
            writeSeed(binary ? QStringLiteral("binarystream") : QStringLiteral("textstream"),
                      QStringLiteral("objects-%1").arg(objects), readAll(path));
            QFile::remove(path);
        }
        Archive::deleteDatabase(db);
    }
}

void locationSeeds()
{
    const DatabaseInfo info = DatabaseInfo::forShowProject(DatabaseInfo::Never, DatabaseInfo::Never);
    for (const int objects : {0, 2}) {
        ScratchLocation location(scratch->filePath(QStringLiteral("locations")));
        location.setUuid(QUuid::createUuid());
        const QString path = scratch->filePath(QStringLiteral("seed.tsn"));
        if (!location.create(location.uuid(), path))
            fail(location.lastError());
        const QString folder = location.folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName();
        const int db = makeDatabase(info, folder, objects);
        Archive::saveDatabase(db, 1);
        Archive::deleteDatabase(db);
        if (!location.save(path))
            fail(location.lastError());
        writeSeed(QStringLiteral("location"), QStringLiteral("gzip-objects-%1").arg(objects), readAll(path));

        // The reader takes plain tar as well; unpacked, the fuzzer reaches the entries sooner.
        QBuffer plain;
        plain.open(QIODevice::WriteOnly);
        writeShowProjectHeader(location.uuid(), &plain);
        PackageArchive archive;
        if (!archive.open(PackageArchive::Mode::Write, &plain, PackageArchive::Format::Tar)
            || !archive.addPath(folder) || !archive.close())
            fail(archive.errorString());
        writeSeed(QStringLiteral("location"), QStringLiteral("tar-objects-%1").arg(objects), plain.data());
    }
}

void packageSeeds()
{
    const QString folder = scratch->filePath(QStringLiteral("package"));
    QDir().mkpath(folder + QStringLiteral("/inner/deeper"));
    for (const auto &file : {std::make_pair(QStringLiteral("/a.txt"), QByteArray("first file\n")),
                             std::make_pair(QStringLiteral("/inner/b.bin"), QByteArray(300, '\x5c')),
                             std::make_pair(QStringLiteral("/inner/deeper/.hidden"), QByteArray())}) {
        QFile out(folder + file.first);
        if (!out.open(QIODevice::WriteOnly) || out.write(file.second) != file.second.size())
            fail(out.fileName());
    }
    const std::pair<PackageArchive::Format, QString> formats[] = {
        {PackageArchive::Format::TarGzip, QStringLiteral("targz")},
        {PackageArchive::Format::Tar, QStringLiteral("tar")},
        {PackageArchive::Format::Zip, QStringLiteral("zip")},
    };
    for (const auto &format : formats) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        PackageArchive archive;
        if (!archive.open(PackageArchive::Mode::Write, &buffer, format.first) || !archive.addPath(folder)
            || !archive.close())
            fail(archive.errorString());
        writeSeed(QStringLiteral("packagearchive"), format.second, buffer.data());
    }
}

// A received message of the given type: the header, then the body bytes.
QByteArray message(NodeMessageType type, const QByteArray &body)
{
    QByteArray bytes(NodeProtocol::headerSize, '\0');
    std::copy(std::begin(NodeProtocol::magic), std::end(NodeProtocol::magic), bytes.begin());
    qToBigEndian<quint16>(quint16(NodeProtocol::headerSize + body.size()), bytes.data() + 6);
    qToBigEndian<quint16>(quint16(type), bytes.data() + 8);
    return bytes + body;
}

QByteArray big32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray big16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QList<std::pair<QString, QByteArray>> nodeMessages()
{
    const QUuid project = QUuid::createUuid();
    QByteArray serial("DC-1");
    serial.resize(16);
    QByteArray status(221 - NodeProtocol::headerSize + 4, '\0');
    qToBigEndian<quint32>(0x10, status.data());
    return {
        {QStringLiteral("response"), message(NodeMessageType::Response, big32(11) + big32(0))},
        {QStringLiteral("challenge"),
         message(NodeMessageType::Authenticate, QByteArray(1, NodeProtocol::authChallenge) + big32(0) + big32(77))},
        {QStringLiteral("result"),
         message(NodeMessageType::Authenticate, QByteArray(1, NodeProtocol::authResult)
                                                    + big32(NodeProtocol::authStateAuthenticated))},
        {QStringLiteral("nodeinfo"),
         message(NodeMessageType::NodeInfoReply, big16(4) + big16(0) + serial + QByteArray("\x02\x07\x07\x00", 4)
                                                     + big16(8) + big16(80) + big16(443) + QByteArray("\x01\x00", 2))},
        {QStringLiteral("status"), message(NodeMessageType::NodeStatus, status)},
        {QStringLiteral("log"),
         message(NodeMessageType::LogMessage, QByteArray(1, char(NodeProtocol::logMessageSub)) + "started")},
        {QStringLiteral("rdm"),
         message(NodeMessageType::RdmDevice, QByteArray(1, NodeProtocol::rdmDeviceSub) + QByteArray(22, '\x01'))},
        {QStringLiteral("projects"),
         message(NodeMessageType::ProjectList, QByteArray("\x02\x00", 2) + project.toRfc4122()
                                                   + QUuid::createUuid().toRfc4122())},
        {QStringLiteral("sync"),
         message(NodeMessageType::SyncStatus, QByteArray(1, NodeProtocol::syncProgress) + big32(1) + big32(4)
                                                  + big32(100) + big32(400))},
        {QStringLiteral("playlists"),
         message(NodeMessageType::PlaylistState, QByteArray("\x05\x00\x00\x01\x10\x00\x00\x00"
                                                            "\x06\x00\x00\x00\x00\x00\x00\x00", 16))},
        {QStringLiteral("cloud"), message(NodeMessageType::CloudState, QByteArray(1, '\x01'))},
        {QStringLiteral("syncstart"), buildSyncStart(QStringLiteral("http://127.0.0.1:8080/"),
                                                     QStringLiteral("sync_manifest"), 8080)},
        {QStringLiteral("playlistcommand"), buildPlaylistCommand(project, 3, true, 1000)},
    };
}

void networkSeeds()
{
    QByteArray stream;
    for (const auto &seed : nodeMessages()) {
        writeSeed(QStringLiteral("nodemessages"), seed.first, seed.second);
        stream += seed.second;
        if (stream.size() < 300)
            stream += "noise";
    }
    for (const char step : {'\x00', '\x07', '\xff'})
        writeSeed(QStringLiteral("nodeframing"), QStringLiteral("step-%1").arg(int(uchar(step))),
                  QByteArray(1, step) + stream);

    const QList<QList<std::pair<const char *, const char *>>> replies = {
        {{"type", "GVJ"}, {"port", "38008"}, {"serial", "DC-31"}, {"version", "2.7.7"}, {"subnet", "24"},
         {"ipv4", "192.0.2.1"}, {"revision", "2"}, {"dhcp", "yes"}, {"variant", "Kolvar"}, {"web", "80/443"},
         {"multicastKey", "12345"}},
        {{"type", "YMA 80"}, {"port", "38009"}, {"serial", "R-7"}, {"version", "1.2.0"}, {"subnet", "16"},
         {"wheel", "4"}},
    };
    int number = 0;
    for (const auto &pairs : replies) {
        QByteArray text;
        for (const auto &pair : pairs)
            text += (text.isEmpty() ? "(" : ",(") + QByteArray(pair.first) + '=' + pair.second + ')';
        QByteArray reply = QByteArray("\x01\x02", 2) + big16(quint16(4 + text.size() + 2)) + text + '\0';
        int sum = 0;
        for (const char c : reply)
            sum += uchar(c);
        reply += char(-sum & 0xFF);
        writeSeed(QStringLiteral("discovery"), QStringLiteral("reply-%1").arg(++number), reply);
    }
}

// Every element name the text form uses, opening and closing.
void textDictionary()
{
    QFile file(outputRoot + QStringLiteral("/dict/textstream.dict"));
    QDir().mkpath(outputRoot + QStringLiteral("/dict"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail(file.fileName());
    QTextStream out(&file);
    out << "# Element names of the text form, written by fuzz_make_seeds.\n";
    out << "declaration=\"" << TextOutStream::declarationLine().replace(QLatin1Char('"'), QStringLiteral("\\\""))
        << "\"\n";
    out << "stream_data=\"<StreamData version=\\\"\"\n"
        << "base64=\" encoding=\\\"base64\\\"\"\n"
        << "code=\" code=\\\"\"\n"
        << "raw=\"<" << TextStreamNames::rawElementName() << ">\"\n";
    QStringList seen;
    for (quint32 code = 0; code < 1000; ++code) {
        if (!Archive::Registry::isRegistered(code))
            continue;
        const QString name = TextStreamNames::elementName(code);
        if (name.isEmpty() || seen.contains(name) || name.contains(QLatin1Char('"')))
            continue;
        seen.append(name);
        out << "\"<" << name << ">\"\n\"</" << name << ">\"\n";
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: fuzz_make_seeds <fuzz folder>"));
    outputRoot = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir temporary;
    scratch = &temporary;
    streamSeeds();
    locationSeeds();
    packageSeeds();
    networkSeeds();
    textDictionary();
    return 0;
}
