/*
 * Points the process's PATH at a temporary directory for the object's lifetime; check isValid()
 * after construction, because PATH is switched even when writing the script failed.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

// An xdg-open of the test's making (none for an empty script) alone on the path while this lives.
class LauncherOnPath
{
public:
    explicit LauncherOnPath(const QByteArray &launcher)
        : m_path(qgetenv("PATH"))
    {
        m_valid = m_bin.isValid();
        if (!launcher.isEmpty()) {
            QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
            m_valid = m_valid && script.open(QIODevice::WriteOnly) && script.write(launcher) == launcher.size();
            script.close();
            m_valid = m_valid && script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Nothing else is on PATH now, so the script must name external programs by absolute path.
        qputenv("PATH", QFile::encodeName(m_bin.path()));
    }
    // Runs before m_bin is destroyed, so PATH is restored before the directory is removed.
    ~LauncherOnPath() { qputenv("PATH", m_path); }
    bool isValid() const { return m_valid; }
    QString filePath(const QString &name) const { return m_bin.filePath(name); }

private:
    QTemporaryDir m_bin;
    QByteArray m_path;
    bool m_valid = false;
};
