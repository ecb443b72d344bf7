#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop's browser (QDesktopServices::setUrlHandler with the slot "open"):
// remembers every URL it is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};
