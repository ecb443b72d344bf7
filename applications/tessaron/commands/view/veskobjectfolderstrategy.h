#pragma once

#include "media/medialibrarywidgetobjectfolderstrategy.h"

class QMimeData;
class QWidget;

namespace VeskMediaLibrary {

// The folders of the open location's media library: new folders and deletions become
// commands on the main undo stack.
class ObjectFolderStrategy : public MediaLibraryWidgetObjectFolderStrategy
{
public:
    ObjectFolderStrategy();
    ~ObjectFolderStrategy() override;

    void createFolder(Archive::ObjectId parentFolderId) override;
    // One "Delete Folder" command for the whole selection.
    void deleteObjects(const std::set<Archive::ObjectTag> &tags) override;
    // "Unnamed Folder" for a folder without a name.
    QString folderName(Archive::ObjectId folderId) const override;
};

// Drags data (taken over) from source, allowing copy and move; returns the action the drop
// took once the drag has ended.
Qt::DropAction startDrag(QWidget *source, QMimeData *data);

} // namespace VeskMediaLibrary
