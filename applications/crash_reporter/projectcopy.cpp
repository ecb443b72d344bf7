/*
 * Turns a location named by outside fields into a header plus gzip tar on a device. checkedSource
 * has to come first, because write joins the folder and member it is given without checking them
 * again. write puts out the header, has saveStripped load the member into a temporary database,
 * blank its secrets and save it under the scratch folder, and then archives that saved copy.
 * Failures travel as false with a reason; exceptions from loading, stripping or saving are turned
 * into that form in saveStripped.
 */
#include "crash_reporter/projectcopy.h"

#include "model/passwordstore.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/database.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "files/loadparameters.h"
#include "files/packagearchive.h"
#include "streams/productconstants.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

#include <exception>

namespace ProjectCopy {

namespace {

// Returns false in every case, so that a caller can set the reason and leave in one statement; a
// null error drops the reason.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool isPlainName(const QString &name)
{
    // The anchoring makes the whole name match: unanchored, "a/b" would pass on its "a" alone. An
    // empty name fails because "+" needs one character, while "." and ".." consist of allowed
    // characters and need their own tests.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9._-]+")));
    return name != QLatin1String(".") && name != QLatin1String("..") && pattern.match(name).hasMatch();
}

// Deletes the database on every way out, before any event loop turn could start its
// auto-save, which would write into the crashed program's folder.
class ScratchDatabase
{
public:
    ScratchDatabase() : m_id(Vesk::ShowDatabase::create(-1)) {}
    ~ScratchDatabase()
    {
        if (m_id >= 0)
            Archive::deleteDatabase(m_id);
    }
    // A copy would hold the same id, and the database would be deleted twice.
    ScratchDatabase(const ScratchDatabase &) = delete;
    ScratchDatabase &operator=(const ScratchDatabase &) = delete;
    int id() const { return m_id; }

private:
    int m_id;
};

// Loads folder/member, strips it and saves it as scratch/member.
bool saveStripped(const Source &source, const QString &scratchFolder, QString *error)
{
    const QString member = source.folder + QLatin1Char('/') + source.member;
    const QString target = scratchFolder + QLatin1Char('/') + source.member;
    try {
        // Declared inside the try block, so that unwinding deletes the database before a handler
        // builds its message.
        ScratchDatabase database;
        Archive::LoadParameters parameters;
        parameters.path = member;
        parameters.maximumVersion = Archive::currentFormatVersion;
        parameters.openExisting = true;
        writeVersionHeader(parameters.header);
        Archive::loadDatabase(parameters, database.id());
        // Has to stand between load and save. If it throws, the save is skipped and nothing
        // unstripped reaches the scratch folder.
        stripSecrets(database.id());
        Archive::saveDatabaseAs(target, Archive::currentFormatVersion, 0, 0, QUuid(), database.id());
        return true;
    } catch (const std::exception &problem) {
        return fail(error, QStringLiteral("%1 does not load: %2").arg(member, QString::fromLocal8Bit(problem.what())));
    } catch (...) {
        return fail(error, QStringLiteral("%1 does not load").arg(member));
    }
}

} // namespace

bool checkedSource(quint32 tag, const QUuid &uuid, const QString &folder, const QString &member,
                   const QString &workingFolderRoot, Source &out, QString *error)
{
    if (folder.isEmpty())
        return fail(error, QStringLiteral("no project is open"));
    if (!isPlainName(member))
        return fail(error, QStringLiteral("the archive member \"%1\" is not a plain name").arg(member));
    // Both paths are made canonical, so a link below the root that leads elsewhere fails the
    // prefix test. canonicalFilePath gives an empty string for a path that does not exist.
    const QString root = QFileInfo(workingFolderRoot).canonicalFilePath();
    if (root.isEmpty() || workingFolderRoot.isEmpty())
        return fail(error, QStringLiteral("the working-folder root %1 does not exist").arg(workingFolderRoot));
    // A relative folder would be resolved against this process's current directory.
    if (!QDir::isAbsolutePath(folder))
        return fail(error, QStringLiteral("the project folder \"%1\" is not absolute").arg(folder));
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return fail(error, QStringLiteral("the project folder %1 does not exist").arg(folder));
    // The added slash keeps siblings out: with the root /tmp/w, /tmp/w2/x is refused and /tmp/w/x
    // accepted. The root itself is refused too.
    if (!canonical.startsWith(root + QLatin1Char('/')))
        return fail(error, QStringLiteral("the project folder %1 lies outside %2").arg(folder, root));
    // out is filled only after the last check, so a refusal leaves it as it was. It receives the
    // resolved folder, not the spelling that was passed in.
    out.tag = tag;
    out.uuid = uuid;
    out.folder = canonical;
    out.member = member;
    return true;
}

bool writeHeader(QIODevice &device, quint32 tag, const QUuid &uuid)
{
    QDataStream out(&device);
    // Puts the tag's most significant byte first: 0x53756c64 goes out as 53 75 6c 64.
    out.setByteOrder(QDataStream::BigEndian);
    const QByteArray bytes = uuid.toRfc4122();
    if (tag == ShowTag) {
        // 4 bytes of tag, 2 of zero and 16 of UUID make ShowHeaderSize, 22. writeRawData adds no
        // length; streaming the QByteArray itself would put 4 more bytes before it.
        out << qint32(tag) << qint16(0);
        out.writeRawData(bytes.constData(), bytes.size());
    } else if (tag == ImportedTag) {
        // 4 + 2 + 16 bytes as above, then 1 + 4 zero bytes, make ImportedHeaderSize, 27.
        out << qint32(tag) << qint16(2);
        out.writeRawData(bytes.constData(), bytes.size());
        out << qint8(0) << qint32(0);
    }
    // An unknown tag has written nothing, which leaves the status Ok and so counts as success.
    return out.status() == QDataStream::Ok;
}

void stripSecrets(int databaseId)
{
    // Both edits share one context: they are committed together or dropped together.
    Archive::beginContext(databaseId);
    try {
        const Archive::ObjectPtr<Vesk::PasswordStore> store =
            Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PasswordStore, databaseId);
        if (store)
            *store = Vesk::PasswordStore();
        Archive::EditIterator users = Archive::editIterator(Vesk::ShowArray::User, databaseId);
        while (users.next()) {
            const Archive::ObjectPtr<Vesk::User> user = users.edit();
            if (user)
                user->setPasswordHash(QByteArray());
        }
        Archive::commitContext(databaseId);
    } catch (...) {
        // Closes the context before the exception goes on, which in turn keeps saveStripped from
        // saving.
        Archive::abortContext(databaseId);
        throw;
    }
}

bool write(QIODevice &device, const Source &source, const QString &scratchFolder, QString *error)
{
    if (!writeHeader(device, source.tag, source.uuid))
        return fail(error, QStringLiteral("cannot write the project header"));
    const QFileInfo member(source.folder + QLatin1Char('/') + source.member);
    // exists() follows links and is false for a dangling one. isSymLink catches that case, so it
    // is refused below instead of passing as an absent member.
    const bool present = member.exists() || member.isSymLink();
    if (present && (member.isSymLink() || !member.isDir()))
        return fail(error, QStringLiteral("%1 is not a database folder").arg(member.filePath()));
    if (present && !saveStripped(source, scratchFolder, error))
        return false;
    PackageArchive archive;
    if (!archive.open(PackageArchive::Mode::Write, &device, PackageArchive::Format::TarGzip))
        return fail(error, QStringLiteral("cannot start the project archive: %1").arg(archive.errorString()));
    if (present && !archive.addPath(scratchFolder + QLatin1Char('/') + source.member)) {
        // Read before close, which could replace the error text.
        const QString reason = archive.errorString();
        archive.close();
        return fail(error, QStringLiteral("cannot add the project to its archive: %1").arg(reason));
    }
    if (!archive.close())
        return fail(error, QStringLiteral("cannot finish the project archive: %1").arg(archive.errorString()));
    return true;
}

} // namespace ProjectCopy
