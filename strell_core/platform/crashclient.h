#pragma once

#include <QString>

#include <functional>

class QObject;

namespace CrashHandover {
struct Names;
}

namespace Platform {

// Where the crash monitor program is and which service name the two programs meet under.
struct CrashClientSettings
{
    QString monitorFolder;
    QString monitorExecutable;
    QString serviceName;
};

// Makes this process's shared client record (so that it exists before the monitor starts) and
// fills the monitor's folder and name: "velmora_monitor" beside the running program's file (argv0
// only when the system does not name that file), else the build tree's monitor when that file
// exists. Nothing else is ever started.
void locateCrashMonitor(const QString &argv0, CrashClientSettings &settings);

// Hands a crash of the program over to the crash monitor. The constructor starts the monitor,
// waits at most 2 s for it to be ready, connects to its socket and installs the crash signal
// handlers. When the monitor is missing, gone, stopped (no answer within 2.5 s) or fails, the
// handler writes the dump itself into the same private folder, from a copy of the process that
// it kills after 2 s, so every crash ends within 5 s, and starts velmora_reporter beside the
// monitor for it with a hand-over file, as the monitor would. It must be made before any window and
// destroyed after the application object and all its windows; the destructor tells the monitor
// the program ends cleanly.
//
// The socket is taken only in the private runtime folder (checked as preparePrivateFolder does),
// only as a socket of this user, and only when SO_PEERCRED names the monitor this client started,
// so a crash is handed to no other process. The handlers cover SEGV, BUS, ILL, FPE, ABRT, TRAP
// and SYS on a signal stack of their own, send the one fixed request, and then end the program
// by its own signal with the default action, as the crash alone would have ended it.
class CrashClient
{
public:
    explicit CrashClient(const CrashClientSettings &settings);
    ~CrashClient();

    CrashClient(const CrashClient &) = delete;
    CrashClient &operator=(const CrashClient &) = delete;

    const CrashClientSettings &settings() const { return m_settings; }
    // Whether the hand-over to the monitor is in place.
    bool isActive() const { return m_active; }
    // The monitor's process id, or 0 when none was started.
    qint64 monitorProcessId() const { return m_monitorPid; }
    // The process admitted to examine this one where the system limits that (Yama's
    // ptrace_scope): the monitor once it answered, else 0.
    qint64 admittedTracer() const { return m_tracer; }
    // The process left admitted once a start of the monitor is over: the monitor only when it
    // answered on its socket, else none (0).
    static qint64 tracerOnceStarted(qint64 monitorPid, bool answered);

    // Offers each dump no reporter got (the reporter never came, or crashed) once, in a reporter
    // of its own started with a third argument "offered", and removes what crashed reporters
    // left; a dump offered before whose reporter did not finish it is removed instead (and
    // logged). With no reporter to start, nothing.
    // Called once the program has written its identity into the record, which the reporters
    // then show. Returns how many were offered.
    static int offerUnreportedDumps();

    // Watches the monitor from the event loop. When it ends while the program runs, the handler
    // writes dumps itself from then on, a new monitor is started (and watched) when it can be,
    // and onGone is called, once in the program's life, with whether that worked.
    static void watchMonitor(QObject *parent, const std::function<void(bool restarted)> &onGone);

    // Gives the calling thread its own signal stack, so that a crash that used up its stack is
    // still handed over. Threads the program starts call it first; it does nothing when repeated
    // or without an active client. The stack is freed when the thread ends.
    static void prepareThread();

private:
    void start();
    // Starts a monitor, waits for it and connects; whether the hand-over is in place.
    bool startMonitor(const CrashHandover::Names &names);
    bool connectToMonitor(const QString &socketPath);
    void admitTracer(qint64 pid);
    // Whether the handler can write dumps itself into the folder.
    static bool armOwnDumps(const QString &dumpFolder);
    // The reporter the handler starts for a dump it wrote itself, when that file can be run.
    static void armOwnReporter(const QString &reporter);

    CrashClientSettings m_settings;
    bool m_active = false;
    bool m_handlersInstalled = false;
    qint64 m_monitorPid = 0;
    qint64 m_tracer = 0;
};

} // namespace Platform
