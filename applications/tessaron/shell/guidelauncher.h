#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Opens the user guide in the desktop's browser and says when nothing could. Qt starts xdg-open
// detached and so never learns that it found no browser; where xdg-open is on the path it is run
// here instead and its exit watched for a few seconds, after which a launcher still running is
// taken to be the browser itself. Without xdg-open Qt's own answer is taken. Deletes itself once
// it knows.
class GuideLauncher : public QObject
{
    Q_OBJECT

public:
    // How long a launcher may run before it counts as having opened the guide.
    static constexpr int WatchMilliseconds = 5000;

    // Starts opening path; failed() follows when no browser opens it.
    static GuideLauncher *open(const QString &path, QObject *parent = nullptr);
    ~GuideLauncher() override;

Q_SIGNALS:
    void failed(const QString &path);

private:
    GuideLauncher(const QString &path, QObject *parent);
    void start();
    // The shell ended: its code says whether the launcher opened the guide.
    void reap();
    // Ends the shell if it still runs, reaped.
    void stopWatching();
    void finish(bool opened);

    QString m_path;
    qint64 m_shell = 0;
    // The shell's process descriptor, readable once it has ended.
    int m_exitFd = -1;
    QSocketNotifier *m_exitNotifier = nullptr;
    bool m_done = false;
};
