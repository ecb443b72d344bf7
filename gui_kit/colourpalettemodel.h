#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>

class ColourPalette;

// The program's palettes, one per row, in one program-wide model. The model owns no palette:
// whoever inserts one keeps it, and a palette destroyed while listed leaves the model. Views
// read palettes through paletteAt, never through data(). GUI thread only.
class ColourPaletteModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    static ColourPaletteModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    ColourPalette *paletteAt(const QModelIndex &index) const;

    // A row outside 0..rowCount appends; a null or listed palette is refused.
    bool insertPalette(int row, ColourPalette *palette);
    bool removePalette(int row);

private:
    explicit ColourPaletteModel(QObject *parent = nullptr);
    void dropDestroyedPalettes();

    QList<QPointer<ColourPalette>> m_palettes;
};
