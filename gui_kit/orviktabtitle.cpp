#include "orviktabtitle.h"
#include "screenscaling.h"

#include <QFontMetricsF>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

struct TitlePictures
{
    QPixmap selected{QStringLiteral("vlmr:/theme/images/orvik_tab_selected.png")};
    QPixmap blank{QStringLiteral("vlmr:/theme/images/orvik_tab_blank.png")};
};

// Shared by all titles, loaded with the first.
const TitlePictures &pictures()
{
    static const TitlePictures shared;
    return shared;
}

} // namespace

OrvikTabTitle::OrvikTabTitle(QWidget *parent) : OrvikTabTitle(QString(), parent) {}

OrvikTabTitle::OrvikTabTitle(const QString &text, QWidget *parent) : QWidget(parent)
{
    pictures();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(text);
}

void OrvikTabTitle::setText(const QString &text)
{
    m_text = text;
    const QFontMetricsF metrics(font());
    m_titleWidth = int(2 * dpiScaled(14) + std::max(metrics.horizontalAdvance(text), double(int(dpiScaled(40)))));
    m_titleHeight = int(int(dpiScaled(4)) + 2 * metrics.lineSpacing());
    setFixedHeight(m_titleHeight);
    update();
}

void OrvikTabTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::AlternateBase));
    qDrawBorderPixmap(&painter, rect(), QMargins(0, 0, 0, int(dpiScaled(10))), pictures().blank);
    const QRect title(0, 0, m_titleWidth, m_titleHeight);
    const int side = int(dpiScaled(14));
    qDrawBorderPixmap(&painter, title, QMargins(side, side, side, 0), pictures().selected);
    painter.setPen(palette().color(QPalette::Active, QPalette::WindowText));
    painter.drawText(title.adjusted(side, int(dpiScaled(4)), -side, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     m_text);
}
