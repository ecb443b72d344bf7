#pragma once

#include <QEvent>
#include <QStringList>

// Posted to the application object when imported project files changed on disk; it carries
// the paths of the changed files.
class DraftelProjectChangeEvent final : public QEvent
{
public:
    explicit DraftelProjectChangeEvent(const QStringList &paths);

    // Registered with Qt on first use.
    static QEvent::Type eventType();

    QStringList paths() const { return m_paths; }

private:
    QStringList m_paths;
};
