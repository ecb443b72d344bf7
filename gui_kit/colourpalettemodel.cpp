/*
 * Keeps a flat list of guarded palette pointers and announces insertions and removals to the
 * views. An index carries the raw palette pointer, which paletteAt reads back without looking at
 * the list. An inserted palette is watched through its destroyed signal, so its destruction takes
 * its row out by way of removePalette.
 */
#include "gui_kit/colourpalettemodel.h"

#include "gui_kit/colourpalette.h"

ColourPaletteModel::ColourPaletteModel(QObject *parent) : QAbstractItemModel(parent) {}

ColourPaletteModel *ColourPaletteModel::instance()
{
    // Lives until the program ends, like the palettes' views.
    static ColourPaletteModel *model = new ColourPaletteModel;
    return model;
}

int ColourPaletteModel::rowCount(const QModelIndex &) const
{
    return m_palettes.size();
}

int ColourPaletteModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QModelIndex ColourPaletteModel::index(int row, int column, const QModelIndex &) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column, m_palettes.at(row).data());
}

QModelIndex ColourPaletteModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

QVariant ColourPaletteModel::data(const QModelIndex &, int) const
{
    return QVariant();
}

// The answer is the pointer the index was made with, so ask with a fresh index after rows have
// changed.
ColourPalette *ColourPaletteModel::paletteAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<ColourPalette *>(index.internalPointer());
}

bool ColourPaletteModel::insertPalette(int row, ColourPalette *palette)
{
    if (!palette || m_palettes.contains(palette))
        return false;
    if (row < 0 || row > rowCount())
        row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    m_palettes.insert(row, palette);
    connect(palette, &QObject::destroyed, this, &ColourPaletteModel::dropDestroyedPalettes);
    // Views hear of the row here, when the list already holds the palette, so paletteAt works
    // inside their slots.
    endInsertRows();
    return true;
}

bool ColourPaletteModel::removePalette(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    // A destroyed palette gives null here and needs no disconnect.
    if (ColourPalette *palette = m_palettes.takeAt(row))
        disconnect(palette, &QObject::destroyed, this, &ColourPaletteModel::dropDestroyedPalettes);
    endRemoveRows();
    return true;
}

// Goes from the last row down, so a removal does not shift the rows still to be checked.
void ColourPaletteModel::dropDestroyedPalettes()
{
    // A destroyed palette's pointer is already null when it says so.
    for (int row = m_palettes.size() - 1; row >= 0; --row) {
        if (!m_palettes.at(row))
            removePalette(row);
    }
}
