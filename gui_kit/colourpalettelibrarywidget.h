#pragma once

#include "gui_kit/semiscrollarea.h"
#include "values/rgbdata.h"

#include <QModelIndex>

class ColourPaletteEditorWidget;
class QVBoxLayout;

// Every palette of the palette model, one grid under the other, following the model's rows.
class ColourPaletteLibraryWidget : public SemiScrollArea
{
    Q_OBJECT

public:
    explicit ColourPaletteLibraryWidget(QWidget *parent = nullptr);

    int editorCount() const;
    ColourPaletteEditorWidget *editorAt(int i) const;
    void setEditEnabled(bool enabled);

Q_SIGNALS:
    void colourSelected(const RGBData &colour);

public Q_SLOTS:
    // Into the first palette; nothing without palettes.
    void saveColour(const RGBData &colour);
    void rowsInserted(const QModelIndex &parent, int start, int end);
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end);

private:
    ColourPaletteEditorWidget *makeEditor(int row);

    QVBoxLayout *m_layout;
};
