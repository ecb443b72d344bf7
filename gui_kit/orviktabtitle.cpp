/*
 * Draws one caption that looks like a selected tab lying on an empty tab strip. setText measures
 * the text and fixes the widget's height, and paintEvent later lays out the picture and the text
 * with those stored sizes. The two pictures come from a cache shared by all titles, which is
 * checked against the theme's search paths at each use.
 */
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/screenscaling.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The search paths are stored with the pictures as the mark of the theme they were loaded from.
struct TitlePictures
{
    QStringList themePaths;
    QPixmap selected;
    QPixmap blank;
};

// Shared by all titles, loaded with the first and again after the theme changed, so that
// titles always show the pictures of the current theme.
const TitlePictures &pictures()
{
    static TitlePictures shared;
    const QStringList themePaths = QDir::searchPaths(QStringLiteral("vlmr"));
    // A null picture also leads here, so a failed load is tried again at the next call.
    if (shared.selected.isNull() || shared.themePaths != themePaths) {
        shared.themePaths = themePaths;
        shared.selected = QPixmap(QStringLiteral("vlmr:/theme/images/orvik_tab_selected.png"));
        shared.blank = QPixmap(QStringLiteral("vlmr:/theme/images/orvik_tab_blank.png"));
    }
    return shared;
}

} // namespace

OrvikTabTitle::OrvikTabTitle(QWidget *parent) : OrvikTabTitle(QString(), parent) {}

OrvikTabTitle::OrvikTabTitle(const QString &text, QWidget *parent) : QWidget(parent)
{
    // Fills the shared cache now, so that the first paint need not load files.
    pictures();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(text);
}

void OrvikTabTitle::setText(const QString &text)
{
    m_text = text;
    const QFontMetricsF metrics(font());
    // Both side margins plus the text, which counts as at least 40 wide so that short captions
    // still look like a tab. If dpiScaled returned its argument, a text 25 wide would give 28 + 40
    // = 68, and one 100 wide 128.
    m_titleWidth = int(2 * dpiScaled(14) + std::max(metrics.horizontalAdvance(text), double(int(dpiScaled(40)))));
    m_titleHeight = int(int(dpiScaled(4)) + 2 * metrics.lineSpacing());
    setFixedHeight(m_titleHeight);
    update();
}

void OrvikTabTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    // Painted back to front: base colour, empty strip over the full width, tab picture, text. The
    // margins name the borders that are not stretched along their thickness, here the bottom edge
    // of the strip.
    qDrawBorderPixmap(&painter, rect(), QMargins(0, 0, 0, int(dpiScaled(10))), pictures().blank);
    const QRect title(0, 0, m_titleWidth, m_titleHeight);
    const int side = int(dpiScaled(14));
    qDrawBorderPixmap(&painter, title, QMargins(side, side, side, 0), pictures().selected);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(title.adjusted(side, int(dpiScaled(4)), -side, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     m_text);
}
