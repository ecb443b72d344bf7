#pragma once

#include <QString>

// What the analysis of a media clip found: format, frame rate, duration in milliseconds,
// bitrate in kbit/s, size, and the content bits (1 audio, 2 video). Empty until analysed.
struct MediaClipMeta
{
    QString format;
    double frameRate = 0;
    qint64 duration = 0;
    qint32 bitrate = 0;
    qint32 width = 0;
    qint32 height = 0;
    quint32 content = 0;

    // The content bits do not count.
    bool isEmpty() const
    {
        return format.isNull() && frameRate == 0 && duration == 0 && bitrate == 0 && width == 0 && height == 0;
    }
};
