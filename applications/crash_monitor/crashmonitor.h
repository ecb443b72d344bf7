#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CrashServer;
class QTimer;

// Watches one running program: serves its crash client and checks every 2 s that it still runs.
class CrashMonitor : public QObject
{
    Q_OBJECT

public:
    CrashMonitor();
    ~CrashMonitor() override;

    // Starts the crash server for the process and the exit check; false (with the reason in
    // error) for a process id below 1, a bad key, or a server that does not start.
    bool init(qint64 processId, const QString &key, QString *error = nullptr);

    bool dumpTaken() const { return m_dumpTaken.load(); }
    const QStringList &logLines() const { return m_logLines; }
    // What the server's thread handed over with its last posted events; each is taken once.
    QString takeDumpPath();
    QStringList takeProblemLines();

public Q_SLOTS:
    void doExitCheck();

private:
    qint64 m_processId = 0;
    QTimer *m_exitCheck = nullptr;
    // Handed to the reporter; nothing here adds to it.
    QStringList m_logLines;
    std::atomic<bool> m_dumpTaken{false};
    std::mutex m_postedMutex;
    QString m_postedDumpPath;
    std::vector<QString> m_postedLines;
    std::unique_ptr<CrashServer> m_server;
};
