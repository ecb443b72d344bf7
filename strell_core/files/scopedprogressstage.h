#pragma once

#include <QtGlobal>

#include <vector>

class ProgressReporter;

// A stage of a reporter that may be null, popped however the work that pushed it ends.
class ScopedProgressStage
{
public:
    ScopedProgressStage(ProgressReporter *progress, qint64 range);
    ScopedProgressStage(ProgressReporter *progress, const std::vector<qint64> &weights);
    ~ScopedProgressStage();
    ScopedProgressStage(const ScopedProgressStage &) = delete;
    ScopedProgressStage &operator=(const ScopedProgressStage &) = delete;

    void advance();

private:
    ProgressReporter *m_progress;
};
