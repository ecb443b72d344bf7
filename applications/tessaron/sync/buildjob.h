#pragma once

#include "model/mediaresourcekey.h"

#include <QUuid>

#include <atomic>
#include <memory>

class PlaylistBuilder;

using BuildJobKey = Vesk::MediaResourceKey;

// The build state of one media resource's output. Everything but the key and the interrupt
// flag is guarded by the builder's mutex; the interrupt flag is read by running builds without it.
class BuildJob : public std::enable_shared_from_this<BuildJob>
{
public:
    BuildJob(const BuildJobKey &key, PlaylistBuilder &builder) : key(key), m_builder(builder) {}
    BuildJob(const BuildJob &) = delete;
    BuildJob &operator=(const BuildJob &) = delete;

    // Asks for the output named output from clip clipId (-1 removes the outputs): a queued job
    // keeps its place with the newest request, a running one is interrupted and builds again.
    void schedule(const QUuid &output, int clipId);

    const BuildJobKey key;
    std::atomic_int interrupt{0};
    QUuid currentOutput;
    bool running = false;
    bool queued = false;
    QUuid pendingOutput;
    int pendingClip = -1;

private:
    PlaylistBuilder &m_builder;
};
