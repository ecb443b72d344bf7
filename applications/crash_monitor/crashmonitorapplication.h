#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTextStream>

#include <memory>

class CrashMonitor;

// The monitor program: watches one running main program, takes its crash dump and hands it to
// the reporter. Every step is one line of crash_monitor.log, appended to at each start.
//
// It keeps the watched program's shared record attached, and after a crash waits up to 30 s for
// the reporter's "connected" line, which the reporter prints once it has attached the record
// itself: the record thus outlives the crashed program, and the reporter never makes one up.
class CrashMonitorApplication : public QCoreApplication
{
    Q_OBJECT

public:
    CrashMonitorApplication(int &argc, char **argv);
    ~CrashMonitorApplication() override;

    virtual bool init(qint64 processId);
    virtual void onCrashTriggered() = 0;
    virtual void shutdown();

    bool event(QEvent *event) override;

protected:
    // Writes the hand-over file, starts the reporter and waits for its "connected" line.
    void launchReporter(const QString &reporterPath);
    void log(const QString &line);

    qint64 m_processId = 0;
    QString m_key;
    QString m_readyName;
    std::unique_ptr<CrashMonitor> m_monitor;
    QString m_dumpPath;
    QDateTime m_crashTime;
    QFile m_logFile;
    QTextStream m_log;

private:
    void launched();
};

class OrvikCrashMonitorApplication : public CrashMonitorApplication
{
    Q_OBJECT

public:
    OrvikCrashMonitorApplication(int &argc, char **argv);

    bool init(qint64 processId) override;
    void onCrashTriggered() override;
};
