#pragma once

#include <QString>

// The main stack's "Set Folder Name" for a media library folder: pushed when it changes the
// stored name (line feeds become spaces), nothing otherwise. The folder model's renamer.
void pushFolderRename(qint32 folderId, const QString &name);
