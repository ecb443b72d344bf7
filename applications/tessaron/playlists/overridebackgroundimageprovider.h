#pragma once

#include <QQuickImageProvider>
#include <QString>

// The override page's background, "image://override_background/<path percent-encoded>": the
// image file read within BoundedImageReader's bounds, so that QML's own reader, which has none,
// never decodes it. A refused or unreadable file gives the empty image.
class OverrideBackgroundImageProvider : public QQuickImageProvider
{
public:
    OverrideBackgroundImageProvider();
    ~OverrideBackgroundImageProvider() override;

    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // The page's source for the file at path; empty for no path.
    static QString source(const QString &path);
};
