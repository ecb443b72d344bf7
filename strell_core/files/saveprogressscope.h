#pragma once

class ProgressReporter;

namespace Archive {

// Saving takes no reporter of its own: a scope hands one to every database save, save-as and
// array save that runs on this thread while it lives. The saves advance one step per array
// and stop with error 7 when the reporter's cancel flag is set.
class SaveProgressScope
{
public:
    explicit SaveProgressScope(ProgressReporter *progress);
    ~SaveProgressScope();
    SaveProgressScope(const SaveProgressScope &) = delete;
    SaveProgressScope &operator=(const SaveProgressScope &) = delete;

    // The reporter of the innermost scope on this thread, or null.
    static ProgressReporter *current();

private:
    ProgressReporter *m_previous;
};

} // namespace Archive
