#pragma once

#include "archive/objectbase.h"

#include <QSize>
#include <QString>
#include <QUuid>

namespace Vesk {

// A canvas of a given pixel size onto which content of the imported projects is placed
// (PanoramaContentInstance), with an optional background image from the location's resource
// store and the grid the editor draws. Playlists name the panorama their media are made for.
class Panorama : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 351;

    Panorama();
    ~Panorama() override;

    // A stored grid spacing of 0 reads as 1.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    Panorama *clone() const override;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 number() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    const QSize &size() const { return m_size; }
    void setSize(const QSize &size) { m_size = size; }
    quint32 backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(quint32 argb) { m_backgroundColour = argb; }
    const QUuid &backgroundImageResource() const { return m_backgroundImageResource; }
    void setBackgroundImageResource(const QUuid &uuid) { m_backgroundImageResource = uuid; }
    const QString &backgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString &path) { m_backgroundImagePath = path; }
    // How the canvas places the background image; streamed as one byte.
    qint32 backgroundScaleMode() const { return m_backgroundScaleMode; }
    void setBackgroundScaleMode(qint32 mode) { m_backgroundScaleMode = mode; }
    bool isGridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible) { m_gridVisible = visible; }
    quint32 gridColour() const { return m_gridColour; }
    void setGridColour(quint32 argb) { m_gridColour = argb; }
    quint32 gridSpacing() const { return m_gridSpacing; }
    // Never 0: 0 becomes 1.
    void setGridSpacing(quint32 pixels) { m_gridSpacing = pixels == 0 ? 1 : pixels; }
    quint32 gridSubdivisions() const { return m_gridSubdivisions; }
    void setGridSubdivisions(quint32 subdivisions) { m_gridSubdivisions = subdivisions; }

    // A panorama the user or a new location makes draws a finer grid than the stored defaults:
    // visible, 10 pixels with 10 subdivisions, in the default grid colour.
    void setNewPanoramaGrid();

private:
    QString m_name;
    quint32 m_number = 0;
    QSize m_size{1920, 1080};
    quint32 m_backgroundColour = 0xffffffff;
    QUuid m_backgroundImageResource;
    QString m_backgroundImagePath;
    qint32 m_backgroundScaleMode = 0;
    bool m_gridVisible = true;
    quint32 m_gridColour = 0xffa0a0a4;
    quint32 m_gridSpacing = 24;
    quint32 m_gridSubdivisions = 4;
};

} // namespace Vesk
