/*
 * Draws a push button's bevel through the style, then places icon, bold title and wrapped
 * description itself. Size hints and painting share the same margins, title font and icon room, so
 * a change to one of these numbers must be matched in the others. The description's height depends
 * on the width, which is why the button offers a height for each width.
 */
#include "gui_kit/commandbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room the title and description leave: 13 px on the left, 4 on the right.
constexpr int horizontalMargin = 17;
constexpr int verticalMargin = 20;
constexpr int minimumTitleWidth = 135;
// An icon sits at the left edge, centred vertically, with this gap to the texts beside it.
constexpr int iconLeft = 10;
constexpr int iconGap = 8;

} // namespace

CommandButton::CommandButton(QWidget *parent) : QPushButton(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::PushButton);
    // Layouts consult heightForWidth only when the size policy carries this flag.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QFont CommandButton::titleFont() const
{
    QFont bold = font();
    bold.setWeight(QFont::Bold);
    return bold;
}

int CommandButton::iconRoom() const
{
    // The texts already start at 13, so only the excess counts: a 32 px wide icon gives 10 + 32 +
    // 8 - 13 = 37, and the texts start at 50.
    return icon().isNull() ? 0 : iconLeft + iconSize().width() + iconGap - 13;
}

int CommandButton::descriptionHeight(int width) const
{
    if (m_description.isEmpty())
        return 0;
    QTextLayout layout(m_description, font());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has to be given its width before its height is read, since the width decides
        // where the text breaks.
        line.setLineWidth(width - horizontalMargin);
        height += line.height();
    }
    layout.endLayout();
    // Rounded up so that a fractional height does not cut into the last line.
    return int(std::ceil(height));
}

int CommandButton::heightForWidth(int width) const
{
    // The icon's room comes off before wrapping, because the description is painted only in what
    // remains beside it.
    const int texts = QFontMetrics(titleFont()).height() + descriptionHeight(width - iconRoom()) + verticalMargin;
    return std::max({20, texts, icon().isNull() ? 0 : iconSize().height() + verticalMargin});
}

QSize CommandButton::sizeHint() const
{
    QSize size = QPushButton::sizeHint();
    // Kept without the icon's room, as the width the description wraps in. A 100 px title counts
    // as 135, plus 17 makes 152; a 32 px icon then raises the hinted width to at least 189.
    const int titleWidth =
        std::max(QFontMetrics(titleFont()).horizontalAdvance(text()), minimumTitleWidth) + horizontalMargin;
    size.setWidth(std::max(size.width(), titleWidth + iconRoom()));
    size.setHeight(std::max({m_description.isEmpty() ? 41 : 60,
                             QFontMetrics(titleFont()).height() + verticalMargin + descriptionHeight(titleWidth),
                             icon().isNull() ? 0 : iconSize().height() + verticalMargin}));
    return size;
}

void CommandButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::CommandLinkButton;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    // The style's pressed shift is applied to icon, title and description alike, so that they move
    // together.
    int dx = 0;
    int dy = 0;
    if (isDown()) {
        dx = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this);
        dy = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this);
    }
    // Both choices treat an ampersand as a shortcut mark; the second also hides its underline.
    const int mnemonic = style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this)
                             ? Qt::TextShowMnemonic
                             : Qt::TextShowMnemonic | Qt::TextHideMnemonic;
    if (!icon().isNull()) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QPixmap pixmap = icon().pixmap(iconSize(), mode, isChecked() ? QIcon::On : QIcon::Off);
        // The pixmap counts device pixels while the button is laid out in logical ones: 64 pixels
        // at ratio 2 occupy 32, and centring needs the latter.
        const QSize drawn = pixmap.size() / pixmap.devicePixelRatio();
        painter.drawPixmap(QPoint(iconLeft + dx, (height() - drawn.height()) / 2 + dy), pixmap);
    }
    const int left = 13 + iconRoom();
    const QFont title = titleFont();
    painter.setFont(title);
    style()->drawItemText(&painter, rect().adjusted(left, 10, -4, 0).translated(dx, dy), mnemonic, option.palette,
                          isEnabled(), text(), QPalette::ButtonText);
    painter.setFont(font());
    // Starts below the title, which itself begins at 10. That 10 and the 10 left at the bottom
    // make up verticalMargin.
    style()->drawItemText(&painter,
                          rect().adjusted(left, QFontMetrics(title).height() + 10, -4, -10).translated(dx, dy),
                          Qt::AlignLeft | Qt::TextWordWrap | mnemonic, option.palette, isEnabled(), m_description,
                          QPalette::ButtonText);
}

void CommandButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad carries KeypadModifier, so that one is disregarded; with another
    // modifier held the key goes to QPushButton.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & ~Qt::KeypadModifier)) {
        animateClick();
        return;
    }
    QPushButton::keyPressEvent(event);
}
