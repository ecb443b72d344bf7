/*
 * Supplies an empty model that stands in until another one is installed: it has no rows, returns
 * default clip records and has no folder model. The installed pointer is atomic and does not own
 * its model.
 */
#include "model/mediaclipmodel.h"

#include <atomic>

namespace {

std::atomic<MediaClipModel *> installed{nullptr};

} // namespace

MediaClipModel::MediaClipModel() = default;
MediaClipModel::~MediaClipModel()
{
    // Clears the pointer only if it still names this object, so destroying an old model leaves a
    // newer one installed. The local copy is needed because a failed exchange writes the current
    // value into it.
    MediaClipModel *self = this;
    installed.compare_exchange_strong(self, nullptr);
}

MediaClipModel *MediaClipModel::instance()
{
    static MediaClipModel plain;
    // Loaded once, so the tested and the returned pointer are the same even if another thread
    // installs a model in between.
    MediaClipModel *model = installed.load();
    return model ? model : &plain;
}

void MediaClipModel::setInstance(MediaClipModel *model)
{
    installed.store(model);
}

MediaClipInfo MediaClipModel::clipInfo(qint32, bool) const
{
    return MediaClipInfo();
}

void MediaClipModel::onMediaClipArrayChange(const Archive::ArrayChangeSignal &) {}

ObjectFolderModel *MediaClipModel::folderModel()
{
    return nullptr;
}

QModelIndex MediaClipModel::index(int row, int column, const QModelIndex &parent) const
{
    // With no rows hasIndex() refuses each position; indexes appear once a subclass overrides
    // rowCount().
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex MediaClipModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int MediaClipModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int MediaClipModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant MediaClipModel::data(const QModelIndex &, int) const
{
    return QVariant();
}
