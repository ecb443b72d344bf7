#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <optional>

class QMimeData;

// The drag payload of one row of the project contents: which content of which imported project,
// its content type and its size. Twenty bytes in a QDataStream: project id, content type, width,
// height, content id. It comes from outside the canvas (any program may offer the MIME type),
// so a payload is read whole and checked against the open location before anything is shown.
struct ProjectContentData
{
    // The largest default side a dragged content may have.
    static constexpr int MaximumSide = 16384;
    static constexpr int PayloadSize = 20;

    quint32 projectId = 0xffffffffu;
    quint32 contentType = 254;
    qint32 width = 0;
    qint32 height = 0;
    quint32 objectId = 0xffffffffu;

    static QString mimeType();
    QByteArray payload() const;
    // Exactly PayloadSize bytes, else nothing.
    static std::optional<ProjectContentData> read(const QByteArray &bytes);
    // Whether the content may be placed on a panorama of the open location: a known content type
    // (a content target 0 to 7, or a pixel source), a size of 1 to MaximumSide a side, and a
    // project of the location whose loaded database holds that composition or pixel source.
    // reason, when given, says why not.
    bool isPlaceable(QString *reason = nullptr) const;
    QSize size() const { return QSize(width, height); }
    quint8 kind() const { return quint8(contentType & 0xff); }
};

// The placeable payload of the MIME data, or nothing.
std::optional<ProjectContentData> placeableProjectContent(const QMimeData *mime);
