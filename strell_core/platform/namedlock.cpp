#include "platform/namedlock.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>

namespace Platform {

NamedLock::NamedLock(const QString &name, const QString &folder)
    : m_filePath(QDir(folder.isEmpty() ? defaultFolder() : folder).filePath(fileNameFor(name)))
    , m_lockFile(std::make_unique<QLockFile>(m_filePath))
{
    // Only a dead owner makes a lock stale; a live holder keeps it however long it runs.
    m_lockFile->setStaleLockTime(0);
}

NamedLock::~NamedLock() = default;

bool NamedLock::tryLock()
{
    if (m_lockFile->isLocked())
        return true;
    return m_lockFile->tryLock(0);
}

void NamedLock::unlock()
{
    m_lockFile->unlock();
}

bool NamedLock::isLocked() const
{
    return m_lockFile->isLocked();
}

QString NamedLock::filePath() const
{
    return m_filePath;
}

QString NamedLock::defaultFolder()
{
    // Without XDG_RUNTIME_DIR Qt would invent a folder of its own; the temporary folder is
    // the documented fallback.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return QDir::tempPath();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        folder = QDir::tempPath();
    return folder;
}

QString NamedLock::fileNameFor(const QString &name)
{
    QString fileName;
    fileName.reserve(name.size() + 5);
    for (const QChar c : name) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                          || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                          || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                          || c == QLatin1Char('-') || c == QLatin1Char('_')
                          || c == QLatin1Char('{') || c == QLatin1Char('}')
                          || c == QLatin1Char('.');
        fileName += safe ? c : QLatin1Char('_');
    }
    if (fileName.startsWith(QLatin1Char('.')))
        fileName[0] = QLatin1Char('_');
    return fileName + QStringLiteral(".lock");
}

} // namespace Platform
