// Database files: the database and array records in archive streams, the single stream file,
// and the folder form of an index file plus one file (or one folder of part files) per array.
#include "archive/archive_exception.h"
#include "archive/archivearray.h"
#include "archive/arraylayout.h"
#include "archive/database.h"
#include "archive/recursivelock.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "files/saveprogressscope.h"
#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"
#include "streams/version_exception.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using Archive::ArrayId;
using Archive::ObjectId;
using Archive::archive_exception;

namespace {

constexpr quint32 OldDatabaseCode = 50;
constexpr quint32 ArrayCode = 51;
constexpr quint32 ObjectCode = 52;
constexpr quint32 DatabaseCode = 56;
constexpr quint32 EndOfArrays = 0xffffffffu;

// A stream file read in either form.
class InputFile
{
public:
    InputFile(const QString &path, bool binary, quint16 maximumVersion, QByteArray *header)
    {
        if (binary) {
            auto stream = std::make_unique<BinaryInStream>();
            stream->open(path, maximumVersion, header);
            m_stream = std::move(stream);
        } else {
            auto stream = std::make_unique<TextInStream>();
            stream->open(path, maximumVersion, header);
            m_stream = std::move(stream);
        }
    }
    InStream &stream() { return *m_stream; }

private:
    std::unique_ptr<InStream> m_stream;
};

// A stream file written in either form; finish() reports a failed write.
class OutputFile
{
public:
    OutputFile(const QString &path, bool binary, quint16 version, const QByteArray &header)
    {
        if (binary) {
            m_binary = std::make_unique<BinaryOutStream>(version);
            m_binary->open(path, header);
        } else {
            m_text = std::make_unique<TextOutStream>(version);
            m_text->open(path, header);
        }
    }
    OutStream &stream() { return m_binary ? static_cast<OutStream &>(*m_binary) : *m_text; }
    void finish()
    {
        if (m_binary)
            m_binary->close();
        else
            m_text->close();
    }

private:
    std::unique_ptr<BinaryOutStream> m_binary;
    std::unique_ptr<TextOutStream> m_text;
};

// The files of one save. Each is written under a hidden temporary name beside the file it
// replaces, which the loader never lists, and commit() renames them in place in the order they
// were written, so that the index file, written last, also replaces the old one last. Before
// commit() no old file has been touched: a save that stops earlier removes what it wrote and the
// folders it made, and the last saved database stays as it was. A temporary file left by a
// process that died is overwritten by the next save of its file.
class StagedFiles
{
public:
    StagedFiles() = default;
    ~StagedFiles() { discard(); }
    StagedFiles(const StagedFiles &) = delete;
    StagedFiles &operator=(const StagedFiles &) = delete;

    // Makes the folder (one level) when it is missing; false when it is no folder afterwards.
    bool makeFolder(const QString &path)
    {
        if (!QFileInfo::exists(path) && QDir().mkdir(path))
            m_madeFolders.push_back(path);
        return QFileInfo(path).isDir();
    }

    // A stream file for path, with write(stream) as its body.
    template <typename Write>
    void writeStream(const QString &path, bool binary, quint16 version, const QByteArray &header, Write &&write)
    {
        OutputFile file(stage(path), binary, version, header);
        write(file.stream());
        file.finish();
    }

    // The index file: a plain data stream of the header block and the two uuids.
    void writeIndex(const QString &path, const QByteArray &header, const QUuid &uuid, const QUuid &instance)
    {
        QFile file(stage(path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error("Unable to open file");
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_5_4);
        out << header << uuid << instance;
        file.close();
        if (out.status() != QDataStream::Ok || file.error() != QFileDevice::NoError)
            throw std::runtime_error("Error writing to file");
    }

    // Renames every file written in place. Only a failed rename stops it part-way.
    void commit()
    {
        for (; m_committed < m_files.size(); ++m_committed) {
            const Staged &file = m_files[m_committed];
            if (std::rename(QFile::encodeName(file.temporary).constData(), QFile::encodeName(file.path).constData())
                != 0)
                throw std::runtime_error("Error writing to file");
        }
        m_madeFolders.clear();
    }

private:
    struct Staged
    {
        QString temporary;
        QString path;
    };

    QString stage(const QString &path)
    {
        const QFileInfo info(path);
        m_files.push_back({info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".saving"), path});
        return m_files.back().temporary;
    }

    void discard()
    {
        for (size_t i = m_committed; i < m_files.size(); ++i)
            QFile::remove(m_files[i].temporary);
        // Only folders left empty go; one that received a renamed file stays.
        for (auto folder = m_madeFolders.rbegin(); folder != m_madeFolders.rend(); ++folder)
            QDir().rmdir(*folder);
    }

    std::vector<Staged> m_files;
    std::vector<QString> m_madeFolders;
    size_t m_committed = 0;
};

// One stage of the innermost reporter, popped however the work ends.
class ProgressStage
{
public:
    ProgressStage(ProgressReporter *progress, qint64 steps)
        : m_progress(progress)
    {
        if (m_progress)
            m_progress->pushStage(steps, 0);
    }
    ~ProgressStage()
    {
        if (m_progress)
            m_progress->popStage();
    }
    void advance()
    {
        if (m_progress)
            m_progress->advance(1);
    }
    bool cancelled() const { return m_progress && m_progress->isCancelled(); }
    // Saves stop with error 7.
    void throwIfCancelled(qint32 databaseId) const
    {
        if (cancelled())
            throw archive_exception(7, -1, -1, databaseId);
    }

private:
    ProgressReporter *m_progress;
};

// Switches every persistent array to one storage form for a save-as. The old forms come back
// unless keep() is called: a save-as in the folder form keeps the form it wrote, so that the
// saves after it replace those files instead of writing others of the old form beside them.
class StorageFormOverride
{
public:
    StorageFormOverride(Archive::Database &database, bool binary)
    {
        for (const ArrayId id : database.arrayOrder()) {
            ArchiveArray &array = *database.array(id);
            m_previous.emplace_back(&array, array.setStorageForm(binary));
        }
    }
    ~StorageFormOverride()
    {
        for (const auto &[array, binary] : m_previous)
            array->setStorageForm(binary);
    }
    StorageFormOverride(const StorageFormOverride &) = delete;
    StorageFormOverride &operator=(const StorageFormOverride &) = delete;

    void keep() { m_previous.clear(); }

private:
    std::vector<std::pair<ArchiveArray *, bool>> m_previous;
};

class ObjectsPerFileOverride
{
public:
    ObjectsPerFileOverride(ArchiveArray &array, quint32 count)
        : m_array(array)
        , m_count(array.setObjectsPerFile(count))
    {
    }
    ~ObjectsPerFileOverride() { m_array.setObjectsPerFile(m_count); }

private:
    ArchiveArray &m_array;
    quint32 m_count;
};

QString suffixOf(const Archive::Database &database, bool binary)
{
    return binary ? database.binarySuffix() : database.textSuffix();
}

void writeArrayRecord(const ArchiveArray &array, OutStream &stream, ObjectId first, ObjectId end)
{
    stream.writeOpeningTag(ArrayCode, true);
    stream << quint32(end - first);
    for (ObjectId id = first; id < end; ++id) {
        const Archive::ObjectPtr<> slot = array.slot(id);
        stream.writeOpeningTag(ObjectCode, true);
        stream << quint32(id) << slot.sequence() << slot.timeStamp();
        stream.writeObject(slot.get());
        stream.writeClosingTag(ObjectCode);
    }
    stream.writeClosingTag(ArrayCode);
}

// Places every entry of one array record. Ids and counts come from outside and are checked
// before anything grows: an id at or beyond the capacity, or an empty entry without an id, is a
// damaged file (error 9), whatever the array could otherwise take.
void readArrayRecord(ArchiveArray &array, InStream &stream)
{
    const qint32 databaseId = array.databaseId();
    const qint32 arrayId = qint32(array.arrayId());
    stream.setContextValue(1, QVariant::fromValue(array.arrayId()));
    stream.readOpeningTag(ArrayCode);
    quint32 count = 0;
    stream >> count;
    stream.checkCount(count);
    for (quint32 i = 0; i < count; ++i) {
        stream.readOpeningTag(ObjectCode);
        quint32 id = 0;
        quint32 sequence = 0;
        quint32 timeStamp = 0;
        stream >> id >> sequence >> timeStamp;
        if (id != Archive::NoObject && qint64(id) >= array.capacity())
            throw archive_exception(9, qint32(id), arrayId, databaseId);
        stream.setContextValue(0, QVariant::fromValue(id));
        std::unique_ptr<Archive::ObjectBase> object = stream.readObjectAs<Archive::ObjectBase>();
        stream.setContextValue(0, QVariant());
        if (!object && id == Archive::NoObject)
            throw archive_exception(9, -1, arrayId, databaseId);
        Archive::ObjectPtr<> pointer;
        if (object)
            pointer.reset(object.release());
        array.placeLoadedObject(id, std::move(pointer), sequence, timeStamp);
        stream.readClosingTag(ObjectCode);
    }
    stream.readClosingTag(ArrayCode);
    stream.setContextValue(1, QVariant());
}

// The objects per file of a part-file folder, from the name of one part ("s-e.x" or "s.x").
quint32 objectsPerFileFromName(const QString &fileName, qint32 databaseId, qint32 arrayId)
{
    const QString stem = fileName.section(QLatin1Char('.'), 0, 0);
    bool ok = true;
    qint64 count = 1;
    if (stem.contains(QLatin1Char('-'))) {
        bool okFirst = false;
        bool okLast = false;
        const qint64 first = stem.section(QLatin1Char('-'), 0, 0).toLongLong(&okFirst);
        const qint64 last = stem.section(QLatin1Char('-'), 1).toLongLong(&okLast);
        ok = okFirst && okLast;
        count = last - first + 1;
    } else {
        stem.toLongLong(&ok);
    }
    if (!ok || count <= 0 || count >= qint64(ArrayLayout::ObjectsPerFileMask))
        throw archive_exception(5, -1, arrayId, databaseId);
    return quint32(count);
}

QString partFileName(qint64 first, quint32 perFile, const QString &suffix)
{
    if (perFile == 1)
        return QString::number(first) + QLatin1Char('.') + suffix;
    return QString::number(first) + QLatin1Char('-') + QString::number(first + perFile - 1) + QLatin1Char('.')
           + suffix;
}

// Writes the files of one array that a save needs: the whole-array file, or the part files of the
// runs that changed (every run when forced), stopping between part files when the save is
// cancelled.
void writeArrayFiles(const ArchiveArray &array, quint16 formatVersion, const QString &folder, bool force,
                     StagedFiles &files, ProgressReporter *progress)
{
    if (array.isTransient() || (!force && !array.hasDirtyIds()))
        return;
    const bool binary = array.isBinary();
    const QString suffix = suffixOf(*array.database(), binary);
    const quint32 perFile = array.objectsPerFile();
    const ObjectId slotCount = array.slotCount();
    const QString base = folder + QLatin1Char('/') + array.name();
    if (perFile == 0) {
        files.writeStream(base + QLatin1Char('.') + suffix, binary, formatVersion, QByteArray(),
                          [&](OutStream &stream) { writeArrayRecord(array, stream, 0, slotCount); });
        return;
    }
    if (!files.makeFolder(base))
        throw std::runtime_error("Unable to open file");
    ProgressStage runs(progress, (qint64(slotCount) + perFile - 1) / perFile);
    for (qint64 first = 0; first < qint64(slotCount); first += perFile) {
        runs.throwIfCancelled(array.databaseId());
        const ObjectId end = ObjectId(qMin<qint64>(first + perFile, slotCount));
        if (force || array.isDirty(ObjectId(first), end)) {
            files.writeStream(base + QLatin1Char('/') + partFileName(first, perFile, suffix), binary, formatVersion,
                              QByteArray(),
                              [&](OutStream &stream) { writeArrayRecord(array, stream, ObjectId(first), end); });
        }
        runs.advance();
    }
}

} // namespace

void ArchiveArray::load(InStream *stream, const QString &folder, quint16 maximumVersion, quint16 *versionRead)
{
    if (isTransient())
        return;
    if (stream) {
        readArrayRecord(*this, *stream);
        return;
    }

    const Archive::Database &db = *m_database;
    const QString base = folder + QLatin1Char('/') + m_name;
    quint16 lastVersion = 0;
    bool read = false;
    if (QFileInfo(base).isDir()) {
        QDir dir(base);
        bool binary = true;
        QStringList parts = dir.entryList({QStringLiteral("*.") + db.binarySuffix()}, QDir::Files, QDir::Name);
        if (parts.isEmpty()) {
            parts = dir.entryList({QStringLiteral("*.") + db.textSuffix()}, QDir::Files, QDir::Name);
            binary = false;
        }
        setStorageForm(binary);
        if (!parts.isEmpty()) {
            setObjectsPerFile(objectsPerFileFromName(parts.first(), databaseId(), qint32(m_arrayId)));
            for (const QString &part : qAsConst(parts)) {
                InputFile file(dir.filePath(part), binary, maximumVersion, nullptr);
                readArrayRecord(*this, file.stream());
                lastVersion = file.stream().version();
            }
            read = true;
        }
    } else {
        for (const bool binary : {true, false}) {
            const QString path = base + QLatin1Char('.') + suffixOf(db, binary);
            if (!QFileInfo(path).isFile())
                continue;
            setStorageForm(binary);
            // Kept in one file, whatever the layout says, so that saves replace that file.
            setObjectsPerFile(0);
            InputFile file(path, binary, maximumVersion, nullptr);
            readArrayRecord(*this, file.stream());
            lastVersion = file.stream().version();
            read = true;
            break;
        }
    }
    if (read && versionRead && lastVersion > *versionRead)
        *versionRead = lastVersion;
}

void ArchiveArray::save(OutStream *stream, quint16 formatVersion, const QString &folder, bool force)
{
    if (isTransient())
        return;
    if (stream) {
        writeArrayRecord(*this, *stream, 0, slotCount());
    } else {
        StagedFiles files;
        writeArrayFiles(*this, formatVersion, folder, force, files, Archive::SaveProgressScope::current());
        files.commit();
    }
    if (!force)
        clearDirtyIds();
}

namespace Archive {

void Database::load(LoadParameters &parameters)
{
    if (!m_initialised)
        throw archive_exception(4, -1, -1, m_databaseId);
    AllLocks locks(*this);
    m_path = parameters.path;
    m_header = parameters.header;

    if (parameters.openExisting) {
        const QFileInfo info(m_path);
        if (!info.exists())
            throw archive_exception(5, -1, -1, m_databaseId);
        ProgressStage progress(parameters.progress, qint64(m_arrayOrder.size()));
        try {
            if (info.isDir()) {
                const QString indexPath = m_path + QLatin1Char('/') + m_indexFileName;
                QFile index(indexPath);
                if (!QFileInfo(indexPath).isFile() || !index.open(QIODevice::ReadOnly))
                    throw archive_exception(5, -1, -1, m_databaseId);
                QDataStream in(&index);
                in.setVersion(QDataStream::Qt_5_4);
                QUuid uuid;
                QUuid instance;
                in >> parameters.header >> uuid;
                if (in.status() != QDataStream::Ok || uuid.isNull())
                    throw archive_exception(5, -1, -1, m_databaseId);
                if (!in.atEnd()) {
                    in >> instance;
                    if (in.status() != QDataStream::Ok)
                        throw archive_exception(5, -1, -1, m_databaseId);
                }
                m_uuid = uuid;
                m_instanceUuid = instance;
                m_singleStreamFile = false;
                parameters.versionRead = 0;
                for (const ArrayId id : m_arrayOrder) {
                    if (progress.cancelled())
                        throw archive_exception(5, -1, -1, m_databaseId);
                    progress.advance();
                    m_arrays[id]->load(nullptr, m_path, parameters.maximumVersion, &parameters.versionRead);
                }
            } else {
                bool binary;
                if (info.suffix() == m_binarySuffix)
                    binary = true;
                else if (info.suffix() == m_textSuffix)
                    binary = false;
                else
                    throw archive_exception(5, -1, -1, m_databaseId);
                InputFile file(m_path, binary, parameters.maximumVersion, &parameters.header);
                InStream &stream = file.stream();
                parameters.versionRead = stream.version();
                const quint32 recordCode = stream.peekTag() == OldDatabaseCode ? OldDatabaseCode : DatabaseCode;
                stream.readOpeningTag(recordCode);
                QUuid uuid;
                QUuid instance;
                stream >> uuid;
                if (recordCode == DatabaseCode)
                    stream >> instance;
                m_uuid = uuid;
                m_instanceUuid = instance;
                m_singleStreamFile = true;
                m_binary = binary;
                QSet<quint32> seen;
                for (;;) {
                    quint32 id = 0;
                    stream >> id;
                    if (id == EndOfArrays)
                        break;
                    // A repeated id would let a damaged file loop over transient arrays forever.
                    if (id >= m_arrays.size() || !m_arrays[id] || seen.contains(id))
                        throw archive_exception(6, -1, qint32(id), m_databaseId);
                    seen.insert(id);
                    if (progress.cancelled())
                        throw archive_exception(5, -1, -1, m_databaseId);
                    progress.advance();
                    m_arrays[id]->load(&stream, m_path, parameters.maximumVersion, nullptr);
                }
                stream.readClosingTag(recordCode);
            }
        } catch (const version_exception &error) {
            // Array files carry no stamp of their own: the one that tells which software wrote the
            // folder is the index file's.
            if (!error.fileHeader().isEmpty() || parameters.header.isEmpty())
                throw;
            throw version_exception(error.what(), error.supportedVersion(), error.fileVersion(), parameters.header);
        } catch (const std::runtime_error &) {
            throw archive_exception(5, -1, -1, m_databaseId);
        }
        m_modified.store(false);
    } else {
        if (QFileInfo::exists(m_path))
            throw archive_exception(5, -1, -1, m_databaseId);
        m_uuid = QUuid::createUuid();
        m_modified.store(true);
        Q_EMIT requestAutoSaveTimer();
    }

    if (parameters.afterCommitHook)
        setAfterCommitHook(parameters.afterCommitHook);
}

namespace {

// What one save writes: where, in which form and format, under which identity.
struct SaveTarget
{
    QString path;
    bool binary;
    bool singleStreamFile;
    quint16 formatVersion;
    QUuid uuid;
    QUuid instanceUuid;
    bool force;
    // Save-as writes every array in the chosen form; in the folder form the arrays keep it.
    bool switchForm;
};

// Everything is written before any old file is replaced, and the arrays' changes are settled
// only once the new files are in place: a save that fails or is cancelled leaves the files, the
// changes still to save and the arrays' forms as they were.
void writeDatabase(Database &database, const SaveTarget &target)
{
    const qint32 databaseId = database.databaseId();
    // A database never saved has no place to write to: fail before any file or folder is named.
    if (target.path.isEmpty())
        throw archive_exception(7, -1, -1, databaseId);
    ProgressReporter *progress = SaveProgressScope::current();
    ProgressStage stage(progress, qint64(database.arrayOrder().size()));
    StagedFiles files;
    // Only the folder form stores arrays in forms of their own.
    std::optional<StorageFormOverride> forms;

    if (target.singleStreamFile) {
        files.writeStream(target.path, target.binary, target.formatVersion, database.header(), [&](OutStream &stream) {
            stream.writeOpeningTag(DatabaseCode, true);
            stream << target.uuid << target.instanceUuid;
            for (const ArrayId id : database.arrayOrder()) {
                stage.throwIfCancelled(databaseId);
                const ArchiveArray &array = *database.array(id);
                stream << quint32(id);
                if (!array.isTransient())
                    writeArrayRecord(array, stream, 0, array.slotCount());
                stage.advance();
            }
            stream << EndOfArrays;
            stream.writeClosingTag(DatabaseCode);
        });
    } else {
        if (target.switchForm)
            forms.emplace(database, target.binary);
        if (!files.makeFolder(target.path))
            throw archive_exception(7, -1, -1, databaseId);
        for (const ArrayId id : database.arrayOrder()) {
            stage.throwIfCancelled(databaseId);
            writeArrayFiles(*database.array(id), target.formatVersion, target.path, target.force, files, progress);
            stage.advance();
        }
        files.writeIndex(target.path + QLatin1Char('/') + database.indexFileName(), database.header(), target.uuid,
                         target.instanceUuid);
    }
    stage.throwIfCancelled(databaseId);
    files.commit();
    if (forms)
        forms->keep();
    if (!target.force) {
        for (const ArrayId id : database.arrayOrder())
            database.array(id)->clearDirtyIds();
    }
}

// Runs a save under the structure lock; stream and file failures become error 7.
template <typename Work>
void runSave(Database &database, Work &&work)
{
    RecursiveLockGuard guard(database.structureLock());
    try {
        work();
    } catch (const archive_exception &) {
        throw;
    } catch (const std::runtime_error &) {
        throw archive_exception(7, -1, -1, database.databaseId());
    }
}

} // namespace

void Database::save(bool force, bool newInstanceUuid)
{
    if (!m_initialised)
        throw archive_exception(4, -1, -1, m_databaseId);
    // Held until the flag is cleared: a commit from another thread in between would otherwise
    // be marked saved without being written.
    RecursiveLockGuard guard(m_structureLock);
    if (m_modified.load() || force) {
        runSave(*this, [&] {
            if (newInstanceUuid)
                m_instanceUuid = QUuid::createUuid();
            writeDatabase(*this, {m_path, m_binary, m_singleStreamFile, quint16(m_formatVersion), m_uuid,
                                  m_instanceUuid, force, false});
        });
    }
    m_modified.store(false);
}

void Database::saveAs(const QString &path, quint16 formatVersion, int format, int form, const QUuid &uuid)
{
    runSave(*this, [&] {
        const QUuid instance = QUuid::createUuid();
        const bool singleStreamFile = form == 0 ? m_singleStreamFile : form == 1;
        const bool binary = format == 0 ? m_binary : format == 1;
        const QUuid written = uuid.isNull() ? m_uuid : uuid;

        if (singleStreamFile) {
            if (QFileInfo(path).suffix() != (binary ? m_binarySuffix : m_textSuffix))
                throw archive_exception(7, -1, -1, m_databaseId);
        } else if (QFileInfo::exists(path)
                   && !QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).isEmpty()) {
            throw archive_exception(7, -1, -1, m_databaseId);
        }

        writeDatabase(*this, {path, binary, singleStreamFile, formatVersion, written, instance, true, true});

        m_instanceUuid = instance;
        m_uuid = written;
        m_path = path;
        m_formatVersion = formatVersion;
        if (format != 0)
            m_binary = format == 1;
        if (form != 0)
            m_singleStreamFile = form == 1;
        m_modified.store(false);
    });
}

void Database::saveArray(ArrayId arrayId, const QString &folder)
{
    runSave(*this, [&] {
        ArchiveArray &target = *array(arrayId);
        ObjectsPerFileOverride wholeFile(target, 0);
        target.save(nullptr, quint16(m_formatVersion), folder, true);
    });
}

} // namespace Archive
