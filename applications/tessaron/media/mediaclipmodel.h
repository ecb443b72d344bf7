#pragma once

#include "mediaclipinfo.h"

// The program's media clip model, through which the show model asks for a clip's information
// (its duration above all). Until the media library analyses clips, every clip reads as not
// analysed: duration 0. The application installs its model with setInstance().
class MediaClipModel
{
public:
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
};
