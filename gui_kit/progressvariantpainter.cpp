/*
 * Draws a progress value by filling a style option from the cell's own option and handing it to
 * the application style, so no widget is needed. Text too wide for the bar is shortened
 * beforehand.
 */
#include "gui_kit/progressvariantpainter.h"

#include "files/progressvariant.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStyleOptionViewItem>

void paintProgressVariant(const QVariant &value, QPainter *painter, const QStyleOptionViewItem &option)
{
    const ProgressVariant progress = ProgressVariant::fromVariant(value);

    QStyleOptionProgressBar bar;
    const int height = option.fontMetrics.height() + 8;
    // With a font 14 high in a cell 30 high, the bar is 22 high and starts (30 - 22) / 2 = 4 below
    // the top.
    bar.rect = QRect(option.rect.left() + 4, option.rect.top() + (option.rect.height() - height) / 2,
                     option.rect.width() - 8, height);
    bar.fontMetrics = option.fontMetrics;
    bar.palette = option.palette;
    bar.state = option.state;
    bar.direction = option.direction;
    bar.minimum = 0;
    bar.maximum = 100;
    bar.progress = progress.barProgress();
    bar.text = progress.barText();
    // A narrow column would otherwise wrap the text inside the bar: the description is shortened
    // and the percentage kept whole.
    const int room = qMax(0, bar.rect.width() - 8);
    if (option.fontMetrics.horizontalAdvance(bar.text) > room) {
        ProgressVariant percentage = progress;
        // Clearing the description in a copy leaves the wording of the percentage to barText.
        percentage.text.clear();
        const QString tail = percentage.barText();
        const int textRoom = room - option.fontMetrics.horizontalAdvance(QLatin1Char(' ') + tail);
        // When the tail alone fills the room, textRoom turns negative and is raised to 0.
        const QString description = option.fontMetrics.elidedText(progress.text, Qt::ElideRight, qMax(0, textRoom));
        bar.text = description.isEmpty() ? tail : description + QLatin1Char(' ') + tail;
    }
    bar.textVisible = true;

    QStyle *style = QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter);
}
