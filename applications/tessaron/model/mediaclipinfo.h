#pragma once

#include "model/mediaclipmeta.h"

#include <QString>

// The clip information record of one media clip: where its media file is, whether it existed,
// and the analysis result.
struct MediaClipInfo
{
    QString path;
    bool exists = false;
    bool noResource = true;
    MediaClipMeta meta;

    // In milliseconds; 0 while the clip has not been analysed.
    qint64 duration() const { return meta.duration; }
};
