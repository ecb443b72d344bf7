/*
 * Keeps one process-wide pointer to the installed clip model and falls back to a plain model that
 * reports every clip as not analysed.
 */
#include "mediaclipmodel.h"

#include <atomic>

namespace {

std::atomic<MediaClipModel *> installed{nullptr};

} // namespace

MediaClipModel::MediaClipModel() = default;
MediaClipModel::~MediaClipModel()
{
    MediaClipModel *self = this;
    // Clears the pointer only if it still names this model, so a successor stays installed.
    installed.compare_exchange_strong(self, nullptr);
}

MediaClipModel *MediaClipModel::instance()
{
    static MediaClipModel plain;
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
