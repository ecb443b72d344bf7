#pragma once

#include <QString>
#include <QUuid>

class QIODevice;

// The copy of the crashed program's open location that may travel with a crash report: the
// project header chosen by the record's tag, then a gzip-compressed tar holding the location's
// database folder (the archive member) as the crashed program left it, minus its secrets.
//
// Secrets: the controller password store (misc object 1) holds login hashes that log in as they
// are, and each user's password digest opens the location; neither leaves the machine. The
// member is loaded with the show model's classes into a database of its own, both are emptied,
// and the database is saved into a scratch folder, which is what the tar holds. A member that
// does not load gives no copy at all, never its raw bytes.
//
// Paths come from the shared record, outside input: the project folder is used only when it
// resolves inside the working-folder root, and the member only when it is a plain name.
namespace ProjectCopy {

// "Suld" and "Tolm" as the record stores tags: the four letters, the first most significant.
constexpr quint32 ShowTag = 0x53756c64;
constexpr quint32 ImportedTag = 0x546f6c6d;
constexpr int ShowHeaderSize = 22;
constexpr int ImportedHeaderSize = 27;

struct Source
{
    quint32 tag = 0;
    QUuid uuid;
    // The canonical project folder and the member's name in it.
    QString folder;
    QString member;
};

// The source named by the record's fields, when the folder resolves inside root (both made
// canonical) and the member is a plain name of letters, digits, ".", "_" and "-" (not "." or
// ".."). False with the reason otherwise; an empty folder means no project is open.
bool checkedSource(quint32 tag, const QUuid &uuid, const QString &folder, const QString &member,
                   const QString &workingFolderRoot, Source &out, QString *error = nullptr);

// The header for the tag at the device's position: 22 bytes for "Suld", 27 for "Tolm", none for
// any other tag. False when the device takes fewer bytes.
bool writeHeader(QIODevice &device, quint32 tag, const QUuid &uuid);

// Empties the password store and every user's password digest of an open show database, in one
// committed edit.
void stripSecrets(int databaseId);

// Writes the whole copy to the device: the header, then the tar of the stripped member (an empty
// tar when the folder has no member). scratchFolder must be an empty private folder; the saved
// database is left there for the caller to remove. False with the reason on any failure; the
// device then holds no usable copy.
bool write(QIODevice &device, const Source &source, const QString &scratchFolder, QString *error = nullptr);

} // namespace ProjectCopy
