#pragma once

#include <QString>

class Trigger;

// The one place where each kind of show object gets the name it is shown by, with the translated
// default when the user left the name empty. An object that is not found gives an empty text.
namespace Vesk {

// "Unnamed Folder" when the folder has no name; empty for id -1.
QString objectFolderName(qint32 folderId);
// The clip's name, else the file name of its path, else "Media %1" with its number. defaultUsed,
// when given, tells whether neither the name nor the path gave a text.
QString mediaClipName(qint32 clipId, bool *defaultUsed = nullptr, qint32 databaseId = 0);
// Playlist::displayName of the playlist.
QString playlistName(qint32 playlistId);
// The project's name field.
QString projectName(qint32 projectId);
// "Panorama" and the number when the panorama has no name.
QString panoramaName(qint32 panoramaId, qint32 databaseId = 0);
// "User" and the number when the user has no name.
QString userName(qint32 userId, qint32 databaseId = 0);
// "User" and number: the name a user without a name is shown by.
QString defaultUserName(quint32 number);
// A composition of the imported project in databaseId: its name, else "Composition" and its
// number; withNumber puts "<number>: " in front. defaultUsed tells whether the name was empty.
QString compositionName(qint32 compositionId, bool withNumber, bool *defaultUsed, qint32 databaseId);
// The trigger's name, else "Trigger" and its number. defaultUsed tells whether the name was empty.
QString triggerName(const Trigger &trigger, bool *defaultUsed = nullptr);
// What a panorama content instance shows, read in the imported project's database: a composition's
// target as "<composition> - <target>", or a pixel matrix by its name. Empty for other kinds.
QString panoramaContentName(qint32 contentInstanceId, qint32 importedDatabaseId, qint32 showDatabaseId = 0);

// The file name (after the last "/" or "\") of a path stored by this or another system.
QString fileNameOfPath(const QString &path);

} // namespace Vesk
