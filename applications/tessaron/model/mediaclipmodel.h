#pragma once

#include "model/mediaclipinfo.h"

#include <QAbstractItemModel>

class ObjectFolderModel;

namespace Archive {
class ArrayChangeSignal;
}

// The program's media clip model, through which the show model asks for a clip's information
// (its duration above all) and the commands walk the clip rows. Until the media library
// analyses clips, every clip reads as not analysed (duration 0) and the plain model has no
// rows. The application installs its model with setInstance().
class MediaClipModel : public QAbstractItemModel
{
public:
    // The item roles the commands read of a row.
    enum Role : int {
        ObjectIdRole = Qt::UserRole + 2,      // the object id (258)
        MediaMissingRole = Qt::UserRole + 4,  // a clip whose media file is missing (260)
    };

    MediaClipModel();
    virtual ~MediaClipModel();
    MediaClipModel(const MediaClipModel &) = delete;
    MediaClipModel &operator=(const MediaClipModel &) = delete;

    // Never null: the installed model, or a model that knows no analysis.
    static MediaClipModel *instance();
    // Installs model (not owned; null goes back to the plain model).
    static void setInstance(MediaClipModel *model);

    // wait: block until a pending analysis of the clip has finished.
    virtual MediaClipInfo clipInfo(qint32 clipId, bool wait) const;

    // Every commit of the media clip array of the open location; the plain model ignores it.
    virtual void onMediaClipArrayChange(const Archive::ArrayChangeSignal &change);
    // The media library's folder tree, which the application reloads, clears and keeps in step
    // with the folder array; null while there is no library.
    virtual ObjectFolderModel *folderModel();

    // A flat model without rows.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};
