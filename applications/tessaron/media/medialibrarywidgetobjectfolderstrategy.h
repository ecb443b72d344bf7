#pragma once

#include "archive/objectbase.h"
#include "archive/objecttag.h"

#include <QString>

#include <set>

// How the media library makes and deletes folders and names them.
class MediaLibraryWidgetObjectFolderStrategy
{
public:
    virtual ~MediaLibraryWidgetObjectFolderStrategy();

    // "New Folder" in the folder shown.
    virtual void createFolder(Archive::ObjectId parentFolderId) = 0;
    // Delete: the selected rows, folders and clips mixed, as tags of database 0.
    virtual void deleteObjects(const std::set<Archive::ObjectTag> &tags) = 0;
    // The crumb text of a folder.
    virtual QString folderName(Archive::ObjectId folderId) const = 0;
};
