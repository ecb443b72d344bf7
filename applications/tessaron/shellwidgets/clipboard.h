#pragma once

#include <QObject>
#include <QUuid>

// The clipboard generation: drag and copy payloads carry it, and a reader accepts a payload only
// when it carries the current one, so nothing written while an earlier location was open is
// pasted into the one open now, even within the same run. Owned by the application, which renews
// it whenever a location has been opened; closing a location leaves it as it is. GUI thread only.
class Clipboard : public QObject
{
    Q_OBJECT

public:
    Clipboard();
    ~Clipboard() override;

    // Null until the first renew.
    const QUuid &generation() const { return m_generation; }
    void renew();

private:
    QUuid m_generation;
};
