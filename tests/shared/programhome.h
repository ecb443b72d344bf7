#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <utility>
#include <vector>

// A private home for a program started by a test: its own settings, data, cache and runtime
// folders (the runtime folder owner-only, as the lock files there require), so that it meets
// neither the user's files nor another test's lock.
class ProgramHome
{
public:
    // False when the folders could not be made.
    bool prepare()
    {
        return m_home.isValid() && QDir(m_home.path()).mkpath(QStringLiteral("run"))
               && QFile::setPermissions(m_home.filePath(QStringLiteral("run")),
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path() const { return m_home.path(); }
    QString filePath(const QString &name) const { return m_home.filePath(name); }

    // The test's own environment with the folders replaced, on the offscreen platform.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const auto &[name, folder] : folders())
            environment.insert(QString::fromLatin1(name), folder);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return environment;
    }

    // Moves the test process itself into the home, for a test that makes the application object
    // in its own process: call before anything reads a folder.
    void enter() const
    {
        for (const auto &[name, folder] : folders())
            qputenv(name, QFile::encodeName(folder));
    }

private:
    std::vector<std::pair<const char *, QString>> folders() const
    {
        return {{"HOME", m_home.path()},
                {"XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config"))},
                {"XDG_DATA_HOME", m_home.filePath(QStringLiteral("data"))},
                {"XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache"))},
                {"XDG_RUNTIME_DIR", m_home.filePath(QStringLiteral("run"))}};
    }

    QTemporaryDir m_home;
};
