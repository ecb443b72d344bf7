#pragma once

#include <QString>

// The media library's decoder as the commands ask it: whether a file opens as media. The
// application installs the decoder; without one no file opens. GUI thread only.
class MediaDecoder
{
public:
    virtual ~MediaDecoder();

    // Whether the file at path opens as audio or video.
    virtual bool open(const QString &path) = 0;

    // Through the installed decoder; false without one.
    static bool canOpen(const QString &path);
    // Installs decoder (not owned; null removes it).
    static void setInstance(MediaDecoder *decoder);
    static MediaDecoder *instance();
};

// The FFmpeg decoders behind MediaDecoder: a file opens when it has a video stream or, failing
// that, an audio stream.
class FfmpegMediaDecoder : public MediaDecoder
{
public:
    bool open(const QString &path) override;
};
