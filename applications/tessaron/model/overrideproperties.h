/*
 * Holds plain layout values with inline accessors; streaming and cloning are in the source file.
 * The member initialisers serve twice: they describe a fresh object, and load() takes the spacing
 * and colours from a default-constructed instance when a file lacks them. Changing one of those
 * therefore also changes how older files read.
 */
#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

namespace Vesk {

// How the override page lays out its playlist buttons: fixed object 2 of the misc array.
class OverrideProperties : public Archive::ObjectBase
{
public:
    // Returned by typeId(); it identifies the class in stored data, so it must stay fixed.
    static constexpr quint32 TypeCode = 382;

    // The values are stored as one byte, so existing numbers must keep their meaning.
    enum PlaylistSort : quint8 { Alphabetical = 0, User = 1 };

    OverrideProperties();
    ~OverrideProperties() override;

    // Older files keep the defaults of the fields they lack.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    OverrideProperties *clone() const override;

    quint8 rowCount() const { return m_rowCount; }
    void setRowCount(quint8 rows) { m_rowCount = rows; }
    quint8 columnCount() const { return m_columnCount; }
    void setColumnCount(quint8 columns) { m_columnCount = columns; }
    quint8 gridSpacing() const { return m_gridSpacing; }
    void setGridSpacing(quint8 spacing) { m_gridSpacing = spacing; }
    quint32 fontSize() const { return m_fontSize; }
    void setFontSize(quint32 size) { m_fontSize = size; }
    quint32 footerFontSize() const { return m_footerFontSize; }
    void setFooterFontSize(quint32 size) { m_footerFontSize = size; }
    bool isMasterStatusVisible() const { return m_masterStatusVisible; }
    void setMasterStatusVisible(bool visible) { m_masterStatusVisible = visible; }
    quint32 backgroundColour() const { return m_backgroundColour; }
    void setBackgroundColour(quint32 argb) { m_backgroundColour = argb; }
    const QString &backgroundImagePath() const { return m_backgroundImagePath; }
    void setBackgroundImagePath(const QString &path) { m_backgroundImagePath = path; }
    const QUuid &backgroundImageResource() const { return m_backgroundImageResource; }
    void setBackgroundImageResource(const QUuid &uuid) { m_backgroundImageResource = uuid; }
    quint32 backgroundTextColour() const { return m_backgroundTextColour; }
    void setBackgroundTextColour(quint32 argb) { m_backgroundTextColour = argb; }
    PlaylistSort playlistSort() const { return m_playlistSort; }
    void setPlaylistSort(PlaylistSort sort) { m_playlistSort = sort; }

private:
    quint8 m_rowCount = 3;
    quint8 m_columnCount = 4;
    // Also used by load() for files up to version 169.
    quint8 m_gridSpacing = 10;
    quint32 m_fontSize = 15;
    quint32 m_footerFontSize = 18;
    bool m_masterStatusVisible = true;
    // Colours are packed as 0xAARRGGBB; this is opaque white.
    quint32 m_backgroundColour = 0xffffffff;
    // Streamed after the resource id, although declared before it.
    QString m_backgroundImagePath;
    QUuid m_backgroundImageResource;
    // Opaque black, also used for files up to version 195.
    quint32 m_backgroundTextColour = 0xff000000;
    // Files before version 187 get this order as well.
    PlaylistSort m_playlistSort = Alphabetical;
};

} // namespace Vesk
