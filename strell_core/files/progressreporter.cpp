/*
 * Keeps a stack of nested stages and folds it into one fraction for a callback. Moving or popping
 * a stage, or pushing the outermost one, runs report(), which walks the stack from the outside in.
 * Pushes and pops must pair up, and after a nested pop the caller still has to advance the outer
 * stage itself. Title and text go out separately, but wait for the same start-up delay.
 */
#include "files/progressreporter.h"

ProgressReporter::ProgressReporter(ProgressCallback progress, TextCallback text, void *context)
    : m_progressCallback(progress)
    , m_textCallback(text)
    , m_context(context)
    , m_cancel(std::make_shared<std::atomic<quint8>>(0))
{
    m_clock.start();
}

ProgressReporter::~ProgressReporter()
{
    // Whatever is still open counts as done, so a display never stays half full.
    if (m_progressCallback && !m_stages.empty())
        m_progressCallback(1, 1, m_context);
}

qint64 ProgressReporter::nanosecondsNow() const
{
    return m_clock.nsecsElapsed();
}

void ProgressReporter::pushStage(qint64 range, quint32 delayMs)
{
    if (!m_progressCallback)
        return;
    Stage stage;
    stage.range = range;
    stage.total = range;
    pushPrepared(std::move(stage), delayMs);
}

void ProgressReporter::pushStage(const std::vector<qint64> &weights, quint32 delayMs)
{
    if (!m_progressCallback)
        return;
    Stage stage;
    stage.range = qint64(weights.size());
    stage.weights = weights;
    // Each offset is the sum of the weights before that step: weights 2, 3, 5 give offsets 0, 2, 5
    // and a total of 10.
    stage.offsets.reserve(weights.size());
    qint64 sum = 0;
    for (qint64 w : weights) {
        stage.offsets.push_back(sum);
        sum += w;
    }
    stage.total = sum;
    pushPrepared(std::move(stage), delayMs);
}

void ProgressReporter::pushPrepared(Stage stage, quint32 delayMs)
{
    m_stages.push_back(std::move(stage));
    // Only the outermost stage sets the delay and its start time; a nested stage's delayMs is
    // ignored.
    if (m_stages.size() != 1)
        return;
    m_delayMs = delayMs;
    m_startTime = nanosecondsNow();
    report();
    if (m_textCallback) {
        if (withinDelay())
            m_textPending = true;
        else if (!m_textMuted)
            m_textCallback(m_title, m_text, m_context);
    }
}

void ProgressReporter::popStage()
{
    if (!m_progressCallback || m_stages.empty())
        return;
    // The stage is reported as complete while still on the stack, since report() only counts
    // stages it finds there.
    m_stages.back().position = m_stages.back().range;
    report();
    m_stages.pop_back();
}

void ProgressReporter::advance(qint64 steps)
{
    // Steps only go forward: a position below 0 would index a weighted stage out of range.
    if (!m_progressCallback || m_stages.empty() || steps <= 0)
        return;
    Stage &stage = m_stages.back();
    const qint64 last = stage.range - 1;
    if (stage.position >= last)
        return;
    // Comparing with the remaining distance avoids overflow in position + steps. With range 5 and
    // position 3, advance(10) stops at 4.
    stage.position = (steps >= last - stage.position) ? last : stage.position + steps;
    report();
}

void ProgressReporter::setPosition(qint64 position)
{
    if (!m_progressCallback || m_stages.empty() || position == 0)
        return;
    Stage &stage = m_stages.back();
    // Positions outside the range are dropped, not clamped, which keeps the weight lookups in
    // report() in bounds. Moving back is allowed, except to 0.
    if (position >= stage.range || position < 0)
        return;
    stage.position = position;
    report();
}

void ProgressReporter::setTitle(const QString &title)
{
    m_title = title;
    textChanged();
}

void ProgressReporter::setText(const QString &text)
{
    m_text = text;
    textChanged();
}

void ProgressReporter::textChanged()
{
    if (!m_textCallback || m_textMuted)
        return;
    if (withinDelay())
        m_textPending = true;
    else
        m_textCallback(m_title, m_text, m_context);
}

bool ProgressReporter::withinDelay() const
{
    return m_delayMs > 0 && nanosecondsNow() - m_startTime < m_delayMs * 1000000;
}

void ProgressReporter::report()
{
    const bool delayed = withinDelay();
    if (!m_stages.empty() && delayed)
        return;
    // The mark is kept on purpose: a display that appears late gets the text with every report.
    if (m_textPending && !delayed && m_textCallback && !m_textMuted)
        m_textCallback(m_title, m_text, m_context);

    // Scale is the weight of the current step, which the next inner stage subdivides. With outer
    // weights 1, 3 at position 1 and an inner range of 4 at position 2, the outer stage gives 1/4
    // and scale 3, the inner (1*4 + 3*2)/16 = 10/16.
    qint64 numerator = 0;
    qint64 denominator = 1;
    qint64 scale = 1;
    for (const Stage &stage : m_stages) {
        // An empty stage counts as one step, so the fraction never divides by zero.
        if (stage.total <= 0) {
            if (stage.position >= stage.range) {
                numerator += scale;
                break;
            }
            continue;
        }
        numerator *= stage.total;
        denominator *= stage.total;
        if (stage.position == stage.range) {
            numerator += stage.total * scale;
            break;
        }
        if (stage.position != 0) {
            const bool weighted = !stage.weights.empty();
            numerator += scale * (weighted ? stage.offsets[size_t(stage.position)] : stage.position);
            if (weighted)
                scale *= stage.weights[size_t(stage.position)];
        } else if (!stage.weights.empty()) {
            scale *= stage.weights[0];
        }
    }

    // Nested stages never report the two ends, so a display sees empty or full only from the
    // outermost stage.
    if (m_stages.size() > 1 && (numerator == 0 || numerator == denominator))
        return;
    m_progressCallback(numerator, denominator, m_context);
}
