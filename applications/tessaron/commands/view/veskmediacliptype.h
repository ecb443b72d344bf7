#pragma once

#include "media/medialibrarywidgetmediatype.h"

#include <QStringList>

namespace VeskMediaLibrary {

// The media clips of the open location as the media library shows them (type 0): importing
// and replacing ask for files and push the import and media-path commands.
class MediaClipType : public MediaLibraryWidgetMediaType
{
public:
    MediaClipType();
    ~MediaClipType() override;

    MediaClipType *clone() const override;
    QString name() const override;
    Archive::ObjectId rootFolder() const override;
    QAbstractItemModel *sourceModel(QObject *parent) override;
    QSortFilterProxyModel *createFilterModel(QAbstractItemModel *source, QObject *parent) override;
    QItemSelectionModel *createSelectionModel(QAbstractItemModel *filter) override;
    // Asks for media files and imports them at the end of the folder.
    void create(Archive::ObjectId folderId, QWidget *parent) override;
    // Asks for one file and points the clip at it.
    void replace(Archive::ObjectId objectId, QWidget *parent) override;

    // The file name patterns of media files, in the order the dialogs list them.
    static QStringList mediaFilePatterns();
    // "Media files (...)" and "All files (*.*)", joined with ";;".
    static QString fileFilter();
};

} // namespace VeskMediaLibrary
