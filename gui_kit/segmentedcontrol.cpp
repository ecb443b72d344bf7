#include "segmentedcontrol.h"

#include "screenscaling.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {
constexpr int padding = 4;   // inside each segment, both ends
constexpr int iconGap = 4;   // between an icon and its text
} // namespace

SegmentedControl::SegmentedControl(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAttribute(Qt::WA_MouseTracking);
    const int side = int(QFontMetricsF(font()).height());
    iconSize_ = QSize(side, side);
}

int SegmentedControl::insertSegment(int index, const QIcon &icon, const QString &text,
                                    const QVariant &data)
{
    if (index < 0 || index > segments.size())
        index = segments.size();
    Segment segment;
    segment.icon = icon;
    segment.text = text;
    segment.data = data;
    segments.insert(index, segment);
    invalidateSize();
    return index;
}

int SegmentedControl::addSegment(const QString &text, const QVariant &data)
{
    return insertSegment(-1, QIcon(), text, data);
}

int SegmentedControl::addSegment(const QIcon &icon, const QVariant &data)
{
    return insertSegment(-1, icon, QString(), data);
}

void SegmentedControl::setSegmentText(int index, const QString &text)
{
    if (index < 0 || index >= segments.size() || segments[index].text == text)
        return;
    segments[index].text = text;
    invalidateSize();
}

void SegmentedControl::setSegmentToolTip(int index, const QString &text)
{
    if (index >= 0 && index < segments.size())
        segments[index].toolTip = text;
}

void SegmentedControl::setSegmentEnabled(int index, bool enabled)
{
    if (index < 0 || index >= segments.size() || segments[index].enabled == enabled)
        return;
    segments[index].enabled = enabled;
    update();
}

void SegmentedControl::setIconSize(const QSize &size)
{
    if (size == iconSize_)
        return;
    iconSize_ = size;
    invalidateSize();
}

QString SegmentedControl::segmentText(int index) const
{
    return index >= 0 && index < segments.size() ? segments[index].text : QString();
}

QVariant SegmentedControl::currentData() const
{
    return currentIndex_ == -1 ? QVariant() : segments[currentIndex_].data;
}

void SegmentedControl::setCurrentIndex(int index)
{
    if (index == currentIndex_ || index < -1 || index >= segments.size())
        return;
    currentIndex_ = index;
    Q_EMIT currentIndexChanged(index);
    update();
}

void SegmentedControl::invalidateSize()
{
    cachedSizeHint = QSize();
    updateGeometry();
}

double SegmentedControl::radius() const
{
    return dpiScaled(4);
}

QSize SegmentedControl::sizeHint() const
{
    return minimumSizeHint();
}

QSize SegmentedControl::minimumSizeHint() const
{
    if (cachedSizeHint.isValid())
        return cachedSizeHint;
    const QFontMetricsF fm(font());
    double width = 2 * radius();
    for (const Segment &segment : segments) {
        double preferred = 2 * padding;
        if (!segment.icon.isNull())
            preferred += iconSize_.width();
        if (!segment.text.isEmpty())
            preferred += fm.horizontalAdvance(segment.text);
        if (!segment.icon.isNull() && !segment.text.isEmpty())
            preferred += iconGap;
        segment.preferredWidth = preferred;
        width += preferred;
    }
    if (!segments.isEmpty())
        width += segments.size() - 1;
    const double height = qMax(fm.height(), double(iconSize_.height())) + 2 * padding;
    cachedSizeHint = QSize(int(width), int(height));
    return cachedSizeHint;
}

void SegmentedControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutWidths();
}

void SegmentedControl::layoutWidths()
{
    const int extra = width() - minimumSizeHint().width();
    const int count = segments.size();
    if (count == 0)
        return;
    const int share = extra < 1 ? 0 : extra / count;
    const int remainder = extra < 1 ? 0 : extra - share * count;
    for (int index = 0; index < count; ++index) {
        Segment &segment = segments[index];
        segment.width = segment.preferredWidth + share + (index < remainder ? 1 : 0);
    }
}

double SegmentedControl::segmentStart(int index) const
{
    double x = radius();
    for (int i = 0; i < index; ++i)
        x += segments[i].width + 1;
    return x;
}

QRect SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= segments.size())
        return QRect();
    return QRect(int(segmentStart(index)), 0, int(segments[index].width),
                 minimumSizeHint().height());
}

int SegmentedControl::segmentAt(int x) const
{
    if (x < radius())
        return -1;
    int end = int(radius());
    for (int index = 0; index < segments.size(); ++index) {
        end = int(end + segments[index].width + 1);
        if (x < end)
            return index;
    }
    return -1;
}

QColor SegmentedControl::stateColour(int index) const
{
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (index == currentIndex_)
        return palette().color(group, QPalette::Highlight);
    if (index == hoverIndex && testAttribute(Qt::WA_UnderMouse) && isEnabled())
        return palette().color(group, QPalette::Light);
    return palette().color(group, QPalette::Base);
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    const int h = minimumSizeHint().height();
    const double r = radius();
    const double w = width();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    QPainter painter(this);
    painter.setPen(palette().color(group, QPalette::Button));
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!segments.isEmpty()) {
        QPainterPath left(QPointF(r, 0.5));
        left.arcTo(QRectF(0.5, 0.5, 2 * r, 2 * r), 90, 90);
        left.lineTo(0.5, h - r - 0.5);
        left.arcTo(QRectF(0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 180, 90);
        painter.setBrush(stateColour(0));
        painter.drawPath(left);

        QPainterPath right(QPointF(w - 2 * r - 0.5, 0.5));
        right.arcTo(QRectF(w - 2 * r - 0.5, 0.5, 2 * r, 2 * r), 90, -90);
        right.lineTo(w - 0.5, h - r - 0.5);
        right.arcTo(QRectF(w - 2 * r - 0.5, h - 2 * r - 0.5, 2 * r, 2 * r), 0, -90);
        painter.setBrush(stateColour(segments.size() - 1));
        painter.drawPath(right);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawLine(QPointF(r, 0.5), QPointF(w - r - 0.5, 0.5));
    painter.drawLine(QPointF(r, h - 0.5), QPointF(w - r - 0.5, h - 0.5));
    paintSegments(painter, h);
}

void SegmentedControl::paintSegments(QPainter &painter, int h)
{
    const QFontMetricsF fm(font());
    const QPen separator = painter.pen();
    double x = radius();
    for (int index = 0; index < segments.size(); ++index) {
        const Segment &segment = segments[index];
        const double w = segment.width;
        painter.fillRect(QRectF(x, 1, w, h - 2), stateColour(index));
        x += padding;

        QPixmap pixmap;
        if (!segment.icon.isNull()) {
            const QIcon::Mode mode = !isEnabled()           ? QIcon::Disabled
                                     : index == hoverIndex ? QIcon::Active
                                                           : QIcon::Normal;
            const QIcon::State state = index == currentIndex_ ? QIcon::On : QIcon::Off;
            pixmap = segment.icon.pixmap(iconSize_, mode, state);
            if (pixmap.width() < iconSize_.width())
                pixmap = pixmap.scaled(iconSize_, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        const double textWidth = segment.text.isEmpty() ? 0 : fm.horizontalAdvance(segment.text);
        const float free = float(w - 2 * padding - textWidth
                                 - (pixmap.isNull() ? 0 : iconSize_.width())
                                 - (!pixmap.isNull() && textWidth > 0 ? iconGap : 0));
        const float half = free * 0.5f;
        x += half;
        if (!pixmap.isNull()) {
            painter.drawPixmap(QPointF(x, padding), pixmap);
            x += iconSize_.width();
        }
        if (!segment.text.isEmpty()) {
            if (!pixmap.isNull())
                x += iconGap;
            QColor colour = palette().color(QPalette::Disabled, QPalette::Text);
            if (index == currentIndex_)
                colour = palette().color(QPalette::HighlightedText);
            else if (segment.enabled)
                colour = palette().color(QPalette::Text);
            painter.setPen(colour);
            painter.drawText(QRectF(x, padding, textWidth, h - 2 * padding),
                             Qt::AlignHCenter | Qt::AlignVCenter, segment.text);
            x += textWidth;
        }
        x += (free - half) + padding;
        if (index + 1 < segments.size()) {
            painter.setPen(separator);
            painter.drawLine(QPointF(x + 0.5, 0.5), QPointF(x + 0.5, h - 0.5));
            x += 1;
        }
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    const int index = segmentAt(event->pos().x());
    if (index == -1)
        return;
    if (index != currentIndex_ && segments[index].enabled) {
        currentIndex_ = index;
        update();
        Q_EMIT currentIndexChanged(index);
    }
    Q_EMIT clicked(index);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent *event)
{
    const int index = segmentAt(event->pos().x());
    if (index != -1 && !segments[index].enabled) {
        hoverIndex = -1;
        update();
    } else if (index != hoverIndex) {
        hoverIndex = index;
        update();
    }
}

void SegmentedControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    if (hoverIndex != -1) {
        hoverIndex = -1;
        update();
    }
}

bool SegmentedControl::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const int index = segmentAt(help->pos().x());
    if (index != -1 && !segments[index].toolTip.isEmpty())
        QToolTip::showText(help->globalPos(), segments[index].toolTip, this, segmentRect(index));
    return true;
}
