/*
 * Stores the newest output and clip under the builder's mutex, then interrupts a running job or
 * queues an idle one.
 */
#include "buildjob.h"

#include "playlistbuilder.h"

#include <QMutexLocker>

void BuildJob::schedule(const QUuid &output, int clipId)
{
    QMutexLocker lock(&m_builder.m_mutex);
    pendingOutput = output;
    pendingClip = clipId;
    if (running)
        interrupt.store(1);
    else if (!queued)
        m_builder.enqueue(shared_from_this());
}
