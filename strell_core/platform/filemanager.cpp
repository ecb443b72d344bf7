/*
 * Asks the desktop to show a file, first over the session bus, then by opening its folder.
 * showFile() takes a copy of the current backend and tries its two functions in turn. The backend
 * is shared by all callers and guarded by a mutex; a function left empty in it is replaced by the
 * desktop's own whenever it is read.
 */
#include "platform/filemanager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>

#include <mutex>

namespace Platform {

namespace {

constexpr int ShowItemsTimeoutMs = 5000;

bool dbusShowItems(const QStringList &uris, const QString &startupId)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << startupId;
    // Blocks the caller for up to five seconds. A timeout or an error reply counts as failure,
    // which leads showFile() to the folder.
    const QDBusMessage reply = bus.call(call, QDBus::Block, ShowItemsTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool desktopOpenFolder(const QUrl &folder)
{
    return QDesktopServices::openUrl(folder);
}

std::mutex g_backendMutex;
FileManager::Backend g_backend;

FileManager::Backend currentBackend()
{
    // The lock covers only the copying, so a backend function may call setBackend() without a
    // deadlock.
    std::lock_guard<std::mutex> locker(g_backendMutex);
    FileManager::Backend backend = g_backend;
    if (!backend.showItems)
        backend.showItems = dbusShowItems;
    if (!backend.openFolder)
        backend.openFolder = desktopOpenFolder;
    return backend;
}

} // namespace

QStringList FileManager::showItemsUris(const QString &path)
{
    return {QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)};
}

QUrl FileManager::containingFolder(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

bool FileManager::showFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const Backend backend = currentBackend();
    if (backend.showItems(showItemsUris(path), QString()))
        return true;
    return backend.openFolder(containingFolder(path));
}

void FileManager::setBackend(const Backend &backend)
{
    std::lock_guard<std::mutex> locker(g_backendMutex);
    g_backend = backend;
}

} // namespace Platform
