#pragma once

#include <QEvent>
#include <QString>

// Asks the application to open a location file; posted at start for a location named on the
// command line.
class FileOpenedEvent : public QEvent
{
public:
    explicit FileOpenedEvent(const QString &path);
    ~FileOpenedEvent() override;

    QString path() const { return m_path; }

    // Registered once per run, on first use.
    static QEvent::Type eventType();

private:
    QString m_path;
};
