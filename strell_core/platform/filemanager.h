#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace Platform {

// Shows a file selected in the desktop's file manager: the freedesktop FileManager1
// ShowItems call on the session bus, or, when no file manager answers it, the containing
// folder opened through the desktop services. No command line is ever built.
class FileManager
{
public:
    // The two ways to reach the desktop; tests replace them so that nothing opens.
    struct Backend
    {
        std::function<bool(const QStringList &uris, const QString &startupId)> showItems;
        std::function<bool(const QUrl &folder)> openFolder;
    };

    // Returns false when neither way succeeded.
    static bool showFile(const QString &path);

    // The file's URI as ShowItems takes it, and the folder opened by the fallback.
    static QStringList showItemsUris(const QString &path);
    static QUrl containingFolder(const QString &path);

    // Replaces the backend; an empty one restores the desktop.
    static void setBackend(const Backend &backend);
};

} // namespace Platform
