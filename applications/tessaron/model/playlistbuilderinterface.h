#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <vector>

// What the rest of the program asks of the playlist builder, the background transcoder that
// fills the controllers' sync folders with media. The builder registers itself with
// setInstance() when it is created and removes itself when it shuts down; tests install a double.
// Called on the GUI thread only.
class PlaylistBuilderInterface
{
public:
    // A media resource whose last build failed: what the user is told, by playlist and clip.
    struct BuildFailure
    {
        quint32 playlistId = quint32(-1);
        qint32 clipId = -1;
        // Translated, in the words of "Cannot prepare <clip> for the controllers: <reason>".
        QString reason;
    };

    virtual ~PlaylistBuilderInterface();

    // Jobs queued or being built, read without the builder's lock.
    virtual int queueSize() const = 0;
    // Processes events until the queue is empty, or returns early once *cancel is set. Without a
    // flag it shows the wait cursor and leaves user input queued.
    virtual void waitUntilIdle(const std::atomic_bool *cancel) = 0;
    // The source files whose last build for the controller folder (R/content/{uuid}/<n>/, with
    // its trailing "/") failed; empty when all were built.
    virtual QStringList failedOutputs(const QString &controllerFolder) const = 0;
    // Every failed build, in the order of the resources' keys; none by default.
    virtual std::vector<BuildFailure> buildFailures() const;
    // Cancels the queued and running builds and returns once the queue is empty.
    virtual void cancelAll() = 0;
    // Removes the prepared outputs that no longer match the location's projects and media.
    virtual void removeStaleOutputs() = 0;
    // Builds every output of the clip again: its file came back or changed. Nothing by default.
    virtual void rebuildClip(qint32 clipId);

    // The registered builder, or null. The caller keeps ownership.
    static PlaylistBuilderInterface *instance();
    static void setInstance(PlaylistBuilderInterface *builder);
};
