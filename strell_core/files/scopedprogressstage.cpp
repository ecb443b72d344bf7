/*
 * Pushes a stage on construction and pops it on destruction; with a null reporter each call does
 * nothing.
 */
#include "files/scopedprogressstage.h"

#include "files/progressreporter.h"

ScopedProgressStage::ScopedProgressStage(ProgressReporter *progress, qint64 range)
    : m_progress(progress)
{
    if (m_progress)
        m_progress->pushStage(range);
}

ScopedProgressStage::ScopedProgressStage(ProgressReporter *progress, const std::vector<qint64> &weights)
    : m_progress(progress)
{
    if (m_progress)
        m_progress->pushStage(weights);
}

ScopedProgressStage::~ScopedProgressStage()
{
    // The reporter is not owned and must outlive this object.
    if (m_progress)
        m_progress->popStage();
}

void ScopedProgressStage::advance()
{
    if (m_progress)
        m_progress->advance(1);
}
