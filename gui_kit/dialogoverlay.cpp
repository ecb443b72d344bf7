/*
 * Lays out and paints a box centred over a covered widget; the setup runs once, the painting from
 * the overlay's own paint code.
 */
#include "gui_kit/dialogoverlay.h"

#include <QGridLayout>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <qdrawutil.h>

QGridLayout *setUpDialogOverlay(QWidget &overlay, QLayout *box)
{
    auto *grid = new QGridLayout(&overlay);
    grid->addLayout(box, 1, 1);
    // Equal stretch on the outer rows and columns keeps the middle cell centred at any size.
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // Without a parent there is nothing to follow, and the overlay keeps its size.
    if (QWidget *covered = overlay.parentWidget()) {
        covered->installEventFilter(&overlay);
        overlay.resize(covered->size());
    }
    overlay.hide();
    return grid;
}

void paintDialogOverlay(QPainter &painter, const QWidget &widget, const QRect &contents, int margin)
{
    QColor dim = widget.palette().color(QPalette::Dark);
    dim.setAlpha(128);
    painter.fillRect(widget.rect(), dim);

    const QPixmap picture(QStringLiteral("vlmr:/theme/images/orvik_dialog_overlay.png"));
    if (picture.isNull())
        return;
    const QRect box = contents.adjusted(-margin, -margin, margin, margin);
    // The 12 px corners keep their size while the edges and middle stretch.
    const QMargins edges(12, 12, 12, 12);
    qDrawBorderPixmap(&painter, box, edges, picture, picture.rect(), edges, QTileRules(Qt::StretchTile));
}
