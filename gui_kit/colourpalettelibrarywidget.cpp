/*
 * Shows the palettes of the shared model as editors stacked in a vertical layout inside a scroll
 * area. The constructor builds editors for the rows already there, and after that the two row
 * slots add and delete editors as the model changes. Layout position i stands for model row i, and
 * both slots rely on this. A colour picked in an editor is passed on through this widget's own
 * colourSelected.
 */
#include "gui_kit/colourpalettelibrarywidget.h"

#include "gui_kit/colourpalette.h"
#include "gui_kit/colourpaletteeditorwidget.h"
#include "gui_kit/colourpalettemodel.h"

#include <QVBoxLayout>

ColourPaletteLibraryWidget::ColourPaletteLibraryWidget(QWidget *parent) : SemiScrollArea(Qt::Vertical, parent)
{
    auto *contents = new QWidget;
    m_layout = new QVBoxLayout(contents);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setWidget(contents);
    setFillViewport(true);
    ColourPaletteModel *model = ColourPaletteModel::instance();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (ColourPaletteEditorWidget *editor = makeEditor(row))
            m_layout->addWidget(editor);
    }
    connect(model, &QAbstractItemModel::rowsInserted, this, &ColourPaletteLibraryWidget::rowsInserted);
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            &ColourPaletteLibraryWidget::rowsAboutToBeRemoved);
}

// The editor comes back without a parent. The caller puts it into m_layout, and the contents
// widget then owns it.
ColourPaletteEditorWidget *ColourPaletteLibraryWidget::makeEditor(int row)
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    ColourPalette *palette = model->paletteAt(model->index(row, 0));
    if (!palette)
        return nullptr;
    auto *editor = new ColourPaletteEditorWidget;
    editor->setPalette(palette);
    connect(editor, &ColourPaletteEditorWidget::colourSelected, this, &ColourPaletteLibraryWidget::colourSelected);
    return editor;
}

int ColourPaletteLibraryWidget::editorCount() const
{
    return m_layout->count();
}

ColourPaletteEditorWidget *ColourPaletteLibraryWidget::editorAt(int i) const
{
    QLayoutItem *item = m_layout->itemAt(i);
    return item ? qobject_cast<ColourPaletteEditorWidget *>(item->widget()) : nullptr;
}

void ColourPaletteLibraryWidget::setEditEnabled(bool enabled)
{
    for (int i = 0; i < m_layout->count(); ++i) {
        if (ColourPaletteEditorWidget *editor = editorAt(i))
            editor->setEditing(enabled);
    }
}

void ColourPaletteLibraryWidget::saveColour(const RGBData &colour)
{
    ColourPaletteModel *model = ColourPaletteModel::instance();
    if (ColourPalette *palette = model->paletteAt(model->index(0, 0)))
        palette->addColour(colour);
}

void ColourPaletteLibraryWidget::rowsInserted(const QModelIndex &, int start, int end)
{
    for (int row = start; row <= end; ++row) {
        if (ColourPaletteEditorWidget *editor = makeEditor(row))
            m_layout->insertWidget(std::min(row, m_layout->count()), editor);
    }
}

void ColourPaletteLibraryWidget::rowsAboutToBeRemoved(const QModelIndex &, int start, int end)
{
    for (int i = start; i <= end; ++i) {
        // The entries after a taken one move up, so the same position is taken each time: removing
        // rows 2 to 4 takes position 2 three times.
        QLayoutItem *item = m_layout->takeAt(start);
        if (!item)
            break;
        // A layout item does not own its widget, so both are deleted, the widget first because it
        // is reached through the item.
        delete item->widget();
        delete item;
    }
}
