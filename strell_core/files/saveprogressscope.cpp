/*
 * Nests reporters per thread: each scope remembers the one it replaces, so scopes must end in
 * reverse order.
 */
#include "files/saveprogressscope.h"

namespace Archive {

namespace {
thread_local ProgressReporter *t_saveProgress = nullptr;
}

SaveProgressScope::SaveProgressScope(ProgressReporter *progress)
    : m_previous(t_saveProgress)
{
    // A null progress hides the outer reporter.
    t_saveProgress = progress;
}

SaveProgressScope::~SaveProgressScope()
{
    t_saveProgress = m_previous;
}

ProgressReporter *SaveProgressScope::current()
{
    return t_saveProgress;
}

} // namespace Archive
