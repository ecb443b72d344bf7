#pragma once

#include <QString>

#include <QElapsedTimer>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Folds the nested progress of a long operation into one fraction.
//
// Every operation that takes a reporter pushes one stage (a plain range, or one weight per
// sub-step), moves it on with advance() or setPosition(), and pops it when done; the stages of
// the operations it calls nest inside its current step. The reporter hands the overall fraction
// to the progress callback and the title and text to the text callback, both on the calling
// thread. A delay given with the outermost stage keeps short operations from flashing a display.
//
// A reporter built without a progress callback ignores every stage operation; it still keeps
// the texts. The cancel flag is the one piece shared across threads: a display sets it, the
// operation tests it between steps and stops.
class ProgressReporter
{
public:
    using ProgressCallback = void (*)(qint64 numerator, qint64 denominator, void *context);
    using TextCallback = void (*)(const QString &title, const QString &text, void *context);
    using CancelFlag = std::shared_ptr<std::atomic<quint8>>;

    explicit ProgressReporter(ProgressCallback progress = nullptr, TextCallback text = nullptr,
                              void *context = nullptr);
    virtual ~ProgressReporter();

    ProgressReporter(const ProgressReporter &) = delete;
    ProgressReporter &operator=(const ProgressReporter &) = delete;

    void pushStage(qint64 range, quint32 delayMs = 0);
    void pushStage(const std::vector<qint64> &weights, quint32 delayMs = 0);
    void popStage();

    // Both act on the innermost stage and never complete it: that is popStage's job.
    void advance(qint64 steps = 1);
    void setPosition(qint64 position);

    void setTitle(const QString &title);
    void setText(const QString &text);
    QString title() const { return m_title; }
    QString text() const { return m_text; }

    // While muted, title and text changes are stored but not reported; callers mute around
    // nested work whose own texts would only flicker.
    void setTextMuted(bool muted) { m_textMuted = muted; }
    bool isTextMuted() const { return m_textMuted; }

    int stageCount() const { return int(m_stages.size()); }

    CancelFlag cancelFlag() const { return m_cancel; }
    bool isCancelled() const { return m_cancel->load() != 0; }
    void cancel() { m_cancel->store(1); }

protected:
    // Nanoseconds on a monotonic clock; a test subclass may replace it.
    virtual qint64 nanosecondsNow() const;

private:
    struct Stage
    {
        qint64 position = 0;
        qint64 range = 0;
        std::vector<qint64> weights;
        std::vector<qint64> offsets;
        qint64 total = 0;
    };

    void pushPrepared(Stage stage, quint32 delayMs);
    bool withinDelay() const;
    void report();
    void textChanged();

    ProgressCallback m_progressCallback;
    TextCallback m_textCallback;
    void *m_context;
    std::vector<Stage> m_stages;
    QString m_title;
    QString m_text;
    qint64 m_startTime = 0;
    qint64 m_delayMs = 0;
    bool m_textPending = false;
    bool m_textMuted = false;
    CancelFlag m_cancel;
    QElapsedTimer m_clock;
};
