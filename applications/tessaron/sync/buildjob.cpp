/*
 * Under the builder's mutex, the newest request replaces any pending one before a build is
 * interrupted or queued.
 */
#include "sync/buildjob.h"

#include "sync/playlistbuilder.h"

#include <mutex>

void BuildJob::schedule(const QUuid &output, int clipId)
{
    std::unique_lock<std::mutex> lock(m_builder.m_mutex);
    pendingOutput = output;
    pendingClip = clipId;
    if (running)
        interrupt.store(1);
    else if (!queued)
        m_builder.enqueue(shared_from_this());
}
