#pragma once

#include "gui_kit/checkerboardbrush.h"
#include "values/rgbdata.h"

#include <QPointer>
#include <QWidget>

class ColourPalette;
class QStyleOptionButton;

// One palette as a grid of colour cells, as many columns as fit. A click picks a colour; in edit
// mode cells are reordered by dragging and deleted through the small cross on each. While a drag
// runs the grid shows the order the release would make. The palette is not owned.
class ColourPaletteEditorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ColourPaletteEditorWidget(QWidget *parent = nullptr);

    ColourPalette *palette() const { return m_palette; }
    void setPalette(ColourPalette *palette);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);

    int columns() const { return columnsFor(width()); }
    // Where cell i lies, whether or not it holds a colour.
    QRect cellRect(int i) const;
    QRect deleteBadgeRect(int i) const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void colourSelected(const RGBData &colour);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int colourCount() const;
    int columnsFor(int width) const;
    int cellAt(const QPoint &point, bool clamp) const;
    int deleteBadgeAt(const QPoint &point) const;
    int hitTest(const QPoint &point, double offsetX, double side, bool clamp) const;
    void refresh();
    void updateCursor();
    void paintCell(QPainter &painter, QStyleOptionButton &option, const QRect &cell, const RGBData &colour,
                   bool badge);

    QPointer<ColourPalette> m_palette;
    int m_hoverIndex = -1;
    bool m_hoverOnDelete = false;
    int m_pressedIndex = -1;
    int m_dragFrom = -1;
    int m_dragTo = -1;
    bool m_editing = false;
    CheckerboardBrush m_checkerboard{10};
    int m_hSpacing;
    int m_vSpacing;
    double m_pitchX;
    double m_pitchY;
};
