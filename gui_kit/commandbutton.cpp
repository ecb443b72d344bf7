#include "commandbutton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <cmath>

namespace {
const int TextMargin = 17;
const int MinimumTitleWidth = 135;
}

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::PushButton);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CommandButton::setDescription(const QString &description)
{
    m_description = description;
}

QFont CommandButton::titleFont() const
{
    QFont result = font();
    result.setWeight(QFont::Bold);
    return result;
}

int CommandButton::descriptionHeight(int width) const
{
    if (m_description.isEmpty())
        return 0;
    QTextLayout layout(m_description, font());
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width - TextMargin);
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

int CommandButton::heightForWidth(int width) const
{
    return qMax(20, QFontMetrics(titleFont()).height() + descriptionHeight(width) + 20);
}

QSize CommandButton::sizeHint() const
{
    const QSize base = QPushButton::sizeHint();
    const QFontMetrics title(titleFont());
    const int textWidth = qMax(title.horizontalAdvance(text()), MinimumTitleWidth) + TextMargin;
    const int minimumHeight = m_description.isEmpty() ? 41 : 60;
    return QSize(qMax(base.width(), textWidth),
                 qMax(minimumHeight, title.height() + 20 + descriptionHeight(textWidth)));
}

int CommandButton::textFlags() const
{
    if (style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, this))
        return Qt::TextShowMnemonic;
    return Qt::TextShowMnemonic | Qt::TextHideMnemonic;
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::CommandLinkButton;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    int dx = 0;
    int dy = 0;
    if (isDown()) {
        dx = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
        dy = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
    }
    const QFont title = titleFont();
    painter.setFont(title);
    style()->drawItemText(&painter, rect().adjusted(13, 10, -4, 0).translated(dx, dy), textFlags(), option.palette,
                          isEnabled(), text(), QPalette::ButtonText);
    painter.setFont(font());
    const QRect descriptionRect =
        rect().adjusted(13, QFontMetrics(title).height() + 10, -4, -10).translated(dx, dy);
    style()->drawItemText(&painter, descriptionRect, Qt::AlignLeft | Qt::TextWordWrap | textFlags(), option.palette,
                          isEnabled(), m_description, QPalette::ButtonText);
}
