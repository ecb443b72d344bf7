#pragma once

#include <QString>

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
QString panoramaName(qint32 panoramaId);
// "User" and the number when the user has no name.
QString userName(qint32 userId, qint32 databaseId = 0);

// The file name (after the last "/" or "\") of a path stored by this or another system.
QString fileNameOfPath(const QString &path);

} // namespace Vesk
