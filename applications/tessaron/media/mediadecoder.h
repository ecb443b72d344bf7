#pragma once

#include <QString>

// The media library's decoder as the commands ask it: whether a file opens as media. The
// application installs the decoder; without one no file opens. GUI thread only.
class MediaDecoder
{
public:
    virtual ~MediaDecoder();

    // Why a file is not imported.
    enum class Refusal { None, NotALocalFile, AnimatedImage, NoVideoStream, Damaged, TooMuchDecoding };

    // Whether the file at path opens as media.
    virtual bool open(const QString &path) = 0;
    // Why the file at path does not open; None when it opens. This one calls it damaged.
    virtual Refusal refusal(const QString &path);

    // Not a regular local file, else through the installed decoder (Damaged without one).
    static Refusal refusalOf(const QString &path);
    // The translated reason, worded to follow a file's name; empty for None.
    static QString describe(Refusal refusal);
    // Installs decoder (not owned; null removes it).
    static void setInstance(MediaDecoder *decoder);
    static MediaDecoder *instance();
};

// The FFmpeg decoders behind MediaDecoder: a file opens when the video decoder opens it, so a
// file of sound alone is refused. A refused file's header tells why.
class FfmpegMediaDecoder : public MediaDecoder
{
public:
    bool open(const QString &path) override;
    Refusal refusal(const QString &path) override;
};
