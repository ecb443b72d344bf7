#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

// Hands SIGTERM (a logout, a shutdown, a service manager stopping the program) to the thread
// that made this object, as the signal received(), so that the program can end its work in an
// orderly way instead of being cut off. The handler itself only writes one byte to a pipe that a
// socket notifier reads; the default disposition comes back when the object goes.
//
// Once a SIGTERM arrived the process ends within the bound given, whatever its event loop does
// meanwhile: a second SIGTERM, or the bound running out, ends it at once (exit code 128 + 15).
// One per process.
class TerminationSignal : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(int boundMs, QObject *parent = nullptr);
    ~TerminationSignal() override;

    // Whether the handler is in place (a pipe could be made).
    bool isArmed() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received();

private:
    void onReadable();

    int m_boundMs;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform
