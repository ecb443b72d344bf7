/*
 * Runs the background, the grid and the mouse interactions of a plan, and leaves the meaning of
 * the items to subclasses through virtual hooks. One state variable steers the mouse: a press
 * starts a band selection, a zoom rectangle or, through startMove, an item move; moves past the
 * drag distance make it real; the release finishes it and returns to Idle. States from
 * FirstCustomState on belong to subclasses, which then get the plain mouse hooks. During an item
 * move, m_anchor marks what has been committed and m_lastPoint how far the items have come, and
 * the difference is handed to commitMove.
 */
#include "gui_kit/planscene.h"

#include "gui_kit/backgroundimagecache.h"
#include "gui_kit/graphicssceneenterevent.h"
#include "gui_kit/planview.h"

#include "files/boundedimagereader.h"
#include "utils/timing.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QPen>
#include <QtMath>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr int MultiClickPixels = 3;
constexpr quint64 DoubleClickGap = 50;

// States strictly between Idle and FirstCustomState are the scene's own interactions. While one
// runs, releases of other buttons and context menus are ignored.
bool isBuiltIn(int state)
{
    return state > PlanScene::Idle && state < PlanScene::FirstCustomState;
}

} // namespace

PlanScene::PlanScene(QObject *parent)
    : QGraphicsScene(parent), m_outsideBrush(QApplication::palette().brush(QPalette::Midlight)),
      m_band(new QGraphicsRectItem)
{
    // The highest possible Z value keeps the band above the plan's items.
    m_band->setZValue(DBL_MAX);
    setSelectionColour(m_selectionColour);
    connect(this, &QGraphicsScene::selectionChanged, this, &PlanScene::invalidateSelectionRect);
}

PlanScene::~PlanScene()
{
    // The band is in the scene only while it is shown, so the base class cannot be relied on to
    // delete it. It is taken out first and then deleted here in either case.
    if (m_band->scene())
        removeItem(m_band);
    delete m_band;
    // A non-empty key means that this scene holds one use of a cache entry, which has to be given
    // back.
    if (!m_image.key.isEmpty())
        BackgroundImageCache::release(m_image.key);
}

void PlanScene::repaintBackground()
{
    invalidate(sceneRect(), BackgroundLayer);
}

void PlanScene::setBackgroundColour(const QColor &colour)
{
    if (colour == m_backgroundColour)
        return;
    m_backgroundColour = colour;
    setBackgroundBrush(QBrush(colour));
    // The background colour is also the tint colour and part of the cache key, so the image is
    // fetched again for the new colour.
    if (colour != m_image.tintColour) {
        m_image.tintColour = colour;
        loadBackgroundImage();
    }
    repaintBackground();
}

void PlanScene::setBackgroundImage(const QString &path)
{
    if (path == m_imagePath)
        return;
    // Taken before loading, because the rectangle is computed from the pixmap that is about to be
    // replaced. The repaint has to cover both the old and the new place.
    const QRect old = backgroundImageRect();
    const bool wasRefused = !m_image.refusal.isEmpty();
    m_imagePath = path;
    if (m_image.path != path) {
        m_image.path = path;
        loadBackgroundImage();
    }
    m_naturalImageRect = QRect(0, 0, m_image.pixmap.width() * m_image.scale, m_image.pixmap.height() * m_image.scale);
    if (wasRefused || !m_image.refusal.isEmpty())
        repaintBackground(); // the refusal's frame spans the whole plan
    else
        invalidate(QRectF(old.united(backgroundImageRect())), BackgroundLayer);
}

void PlanScene::setTintBackgroundImage(bool tint)
{
    if (tint == m_tintImage)
        return;
    m_tintImage = tint;
    m_image.tint = tint;
    loadBackgroundImage();
    repaintBackground();
}

void PlanScene::setBackgroundImagePlacement(int placement)
{
    if (placement == m_placement)
        return;
    const QRect old = backgroundImageRect();
    m_placement = placement;
    if (!m_image.pixmap.isNull())
        invalidate(QRectF(old.united(backgroundImageRect())), BackgroundLayer);
}

void PlanScene::setGridColour(const QColor &colour)
{
    if (colour == m_gridColour)
        return;
    m_gridColour = colour;
    repaintBackground();
}

// Centres r in bounds with its proportions kept; Stretch gives up the proportions, and an unknown
// mode or an empty rectangle returns r unchanged. For bounds of 200 by 100 at the origin and r of
// 100 by 100, Fit gives 100 by 100 at x 50. The mode between Fit and Stretch covers the bounds
// instead: 200 by 200 at y -50.
QRect PlanScene::placeRect(const QRect &bounds, int mode, const QRect &r)
{
    if (bounds.isEmpty() || r.isEmpty() || mode < Fit || mode > Stretch)
        return r;
    if (mode == Stretch)
        return bounds;
    const double a = double(r.width()) / r.height();
    const double b = double(bounds.width()) / bounds.height();
    const bool fullWidth = mode == Fit ? a > b : a <= b;
    int width;
    int height;
    if (fullWidth) {
        width = bounds.width();
        // Multiplied in 64 bits, since the product of two large sides can overflow an int.
        height = int(qint64(bounds.width()) * r.height() / r.width());
    } else {
        height = bounds.height();
        width = int(qint64(bounds.height()) * r.width() / r.height());
    }
    return QRect(int(bounds.x() + (bounds.width() - width) * 0.5), int(bounds.y() + (bounds.height() - height) * 0.5),
                 width, height);
}

QRect PlanScene::backgroundImageRect() const
{
    if (m_image.pixmap.isNull())
        return QRect();
    if (m_placement == AsIs)
        return m_naturalImageRect;
    if (m_placement < Fit || m_placement > Stretch)
        return QRect();
    // The pixmap may have been stored reduced. Multiplying by the scale brings back the size of
    // the file's picture, apart from rounding.
    const QRect natural(0, 0, m_image.pixmap.width() * m_image.scale, m_image.pixmap.height() * m_image.scale);
    return placeRect(sceneRect().toRect(), m_placement, natural);
}

// Sets pixmap, scale, key and refusal together from the path and tint in m_image. They are reset
// first, so each early return leaves a consistent state without a picture. The key is set only
// when a cache entry is held, and the refusal only when a file exists but gave no picture.
void PlanScene::loadBackgroundImage()
{
    // The new entry is taken before the old one goes, so a reload of the same key comes from
    // the cache instead of dropping the last use and decoding again.
    const QString oldKey = m_image.key;
    const auto releaseOld = [&] {
        if (!oldKey.isEmpty())
            BackgroundImageCache::release(oldKey);
    };
    m_image.key.clear();
    m_image.pixmap = QPixmap();
    m_image.scale = 1;
    m_image.refusal.clear();
    if (m_image.path.isEmpty() || !QFileInfo::exists(m_image.path)) {
        releaseOld();
        return;
    }
    const QString key = BackgroundImageCache::key(m_image.path, m_image.tint, m_image.tintColour);
    if (BackgroundImageCache::take(key, m_image.pixmap, m_image.scale)) {
        m_image.key = key;
        releaseOld();
        return;
    }
    releaseOld();
    BoundedImageReader reader(m_image.path, BoundedImageReader::Pictures);
    QSize size = reader.size();
    // No size is a damaged, hostile or too large file, which the reader says of it: not decoded.
    if (!size.isValid()) {
        m_image.refusal = reader.errorString();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int scale = 1;
    // Halves both sides until they fit, and counts the factor. With a limit of 4000, a picture of
    // 10000 by 3000 would go to 5000 by 1500 and then 2500 by 750, with scale 4. The lower bound
    // of 1 keeps very thin pictures from vanishing.
    while (size.width() > MaximumStoredSide || size.height() > MaximumStoredSide) {
        size = QSize(std::max(size.width() / 2, 1), std::max(size.height() / 2, 1));
        scale *= 2;
    }
    const QImage image = reader.read(scale != 1 ? size : QSize());
    if (!image.isNull()) {
        QPixmap pixmap = QPixmap::fromImage(image);
        // Multiplying turns white into the tint colour and leaves black as it is. It is done
        // before the insert, so the cache holds the tinted picture under a key that includes the
        // tint.
        if (m_image.tint && m_image.tintColour.isValid()) {
            QPainter painter(&pixmap);
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(pixmap.rect(), m_image.tintColour);
        }
        m_image.pixmap = pixmap;
        m_image.scale = scale;
        BackgroundImageCache::insert(key, pixmap, scale);
        m_image.key = key;
    } else {
        m_image.refusal = !reader.errorString().isEmpty()
            ? reader.errorString()
            : tr("The image file %1 cannot be read.").arg(QFileInfo(m_image.path).fileName());
    }
    QApplication::restoreOverrideCursor();
}

// Paints in layers: the area outside the plan, the plan's colour, the picture, the subclass's
// underlay, the grid and, if there is no picture, the reason. Later layers cover earlier ones, so
// the order decides what stays visible.
void PlanScene::drawBackground(QPainter *painter, const QRectF &exposed)
{
    const QRectF scene = sceneRect();
    QPainterPath outside;
    outside.addRect(exposed);
    QPainterPath inside;
    inside.addRect(scene);
    painter->fillPath(outside.subtracted(inside), m_outsideBrush);
    const QRectF clip = exposed & scene;
    painter->fillRect(clip, backgroundBrush());
    if (!m_image.pixmap.isNull()) {
        // A picture at its natural size, or one that covers the plan, can reach past the plan's
        // edge and must not paint over the outside area.
        painter->setClipRect(clip);
        painter->drawPixmap(backgroundImageRect(), m_image.pixmap);
        painter->setClipping(false);
    }
    drawUnderlay(painter, exposed);
    if (m_gridSpacing > 0)
        drawGrid(painter, clip);
    if (m_image.pixmap.isNull() && !m_image.refusal.isEmpty())
        drawRefusal(painter);
}

// Where the picture would be: an empty dashed frame and why, at screen size whatever the zoom.
void PlanScene::drawRefusal(QPainter *painter) const
{
    // Mapped to view coordinates while the painter still has the view's transform. The reset below
    // then makes the pen, the margins and the font independent of the zoom.
    const QRectF area = painter->worldTransform().mapRect(sceneRect()).adjusted(6, 6, -6, -6);
    if (area.width() < 12 || area.height() < 12)
        return;
    painter->save();
    painter->resetTransform();
    const bool dark = m_backgroundColour.isValid() && m_backgroundColour.lightness() < 128;
    QPen pen(dark ? QColor(220, 220, 220) : QColor(90, 90, 90), 1, Qt::DashLine);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(area);
    const QRectF textArea = area.adjusted(12, 12, -12, -12);
    // In a smaller space the text would be unreadable, so only the dashed frame is drawn.
    if (textArea.width() >= 80 && textArea.height() >= 24) {
        painter->setFont(QApplication::font());
        const QString text = tr("The background image is not drawn.\n%1").arg(m_image.refusal);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // On the plan's own colour, so that the grid does not run through the words.
        const QRectF used = painter->boundingRect(textArea, flags, text).adjusted(-6, -4, 6, 4) & textArea;
        painter->fillRect(used, m_backgroundColour.isValid() ? m_backgroundColour : QColor(Qt::white));
        painter->drawText(textArea, flags, text);
    }
    painter->restore();
}

void PlanScene::drawGrid(QPainter *painter, const QRectF &c) const
{
    const double s = m_gridSpacing * Unit;
    if (m_gridStyle == GridDots) {
        QVector<QPointF> dots;
        for (double i = std::floor(c.left() / s); i <= std::floor(c.right() / s); ++i)
            for (double j = std::floor(c.top() / s); j <= std::floor(c.bottom() / s); ++j)
                dots << QPointF(i * s, j * s);
        QPen pen(m_gridColour, 0);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->drawPoints(dots.constData(), dots.size());
        return;
    }
    if (m_gridStyle != GridLines)
        return;
    const double k = views().isEmpty() ? 1.0 : views().first()->transform().m11();
    const bool minorVisible = k * s >= SnapPixels;
    const bool majorVisible = k * s * m_gridSubdivisions >= SnapPixels;
    if (!minorVisible && !majorVisible)
        return;
    QVector<QLineF> major;
    QVector<QLineF> minor;
    // Collects the multiples of s between the ends. From 0 to 100 with s 10, first is 0 and last
    // is 100; both lie on an end and are moved inwards, which leaves 10 to 90.
    const auto positions = [s](double from, double to) {
        QVector<int> out;
        double first = (std::floor((from - 1) / s) + 1) * s;
        double last = std::floor(to / s) * s;
        if (first == from)
            first += s;
        if (last == to)
            last -= s;
        for (double p = first; p <= last; p += s)
            out << int(p);
        return out;
    };
    // Counts grid steps from the origin, not from the visible edge, so the same lines stay major
    // while scrolling. With s 10 and 5 subdivisions, 50 is step 5 and major, and 60 is step 6 and
    // minor. setGridSubdivisions raises 0 to 1 to keep the remainder defined.
    const auto isMajor = [this, s](int p) { return (int(std::abs(p) / s) % int(m_gridSubdivisions)) == 0; };
    for (const int x : positions(c.left(), c.right()))
        (isMajor(x) ? major : minor) << QLineF(x, c.top(), x, c.bottom());
    for (const int y : positions(c.top(), c.bottom()))
        (isMajor(y) ? major : minor) << QLineF(c.left(), y, c.right(), y);
    QColor faint = m_gridColour;
    faint.setAlpha(128);
    // Major lines are stronger than minor ones only while both are drawn. Alone, they take the
    // faint colour.
    QPen pen(minorVisible ? m_gridColour : faint, 0);
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->drawLines(major);
    if (minorVisible) {
        pen.setColor(faint);
        painter->setPen(pen);
        painter->drawLines(minor);
    }
}

void PlanScene::setSelectionColour(const QColor &colour)
{
    m_selectionColour = colour;
    QPen pen(colour, 0);
    pen.setCosmetic(true);
    m_band->setPen(pen);
    QColor fill = colour;
    fill.setAlpha(70);
    m_band->setBrush(fill);
}

void PlanScene::applyCursor(QWidget *view, bool set)
{
    // During a running item move the cursor is left as it is.
    if (!view || m_moveStarted)
        return;
    if (set)
        view->setCursor(m_cursor);
    else
        view->unsetCursor();
}

void PlanScene::setViewCursor(const QCursor &cursor)
{
    // Remembered even when no view is under the mouse; the next enter event applies it.
    m_cursor = cursor;
    m_cursorSet = true;
    applyCursor(m_view, true);
}

void PlanScene::clearViewCursor()
{
    m_cursorSet = false;
    applyCursor(m_view, false);
}

void PlanScene::setGridStyle(int style)
{
    if (style == m_gridStyle)
        return;
    m_gridStyle = style;
    invalidate(sceneRect(), BackgroundLayer);
}

void PlanScene::setGridSpacing(uint spacing)
{
    // Zero is refused, since the spacing is a divisor in the grid and snapping code.
    if (spacing == 0 || spacing == m_gridSpacing)
        return;
    m_gridSpacing = spacing;
    invalidate(sceneRect(), BackgroundLayer);
    Q_EMIT gridSpacingChanged(spacing);
}

void PlanScene::setGridSubdivisions(uint subdivisions)
{
    subdivisions = std::max(1u, subdivisions);
    if (subdivisions == m_gridSubdivisions)
        return;
    m_gridSubdivisions = subdivisions;
    invalidate(sceneRect(), BackgroundLayer);
    Q_EMIT gridSubdivisionsChanged(subdivisions);
}

void PlanScene::changeState(int state)
{
    const int old = m_state;
    // Stored before the hook runs, so an override that looks at the state already sees the new
    // one.
    m_state = state;
    interactionStateChanged(old, state);
}

void PlanScene::setInteractionState(int state)
{
    // Callers can switch only between Idle and custom states. They can neither start one of the
    // scene's own interactions this way nor break one off.
    const auto allowed = [](int s) { return s == Idle || s >= FirstCustomState; };
    if (!allowed(m_state) || !allowed(state))
        return;
    changeState(state);
}

// Only arms the move. Nothing is moved until mouseMoveEvent sees the drag distance exceeded and
// beginMove returns a non-empty rectangle.
void PlanScene::startMove(QGraphicsSceneMouseEvent *event)
{
    changeState(Moving);
    m_moveButton = event->button();
    m_pressScreenPos = event->screenPos();
    m_anchor = event->scenePos();
    m_lastPoint = event->scenePos();
}

// Shortens step so that the whole distance since m_anchor stays within the limits, and returns
// that distance. With the anchor at 0, the last point at 8, a step of 5 and room for 10, the total
// 13 becomes 10 and the step 2.
QPointF PlanScene::constrainMoveStep(QPointF &step)
{
    QPointF total = m_lastPoint + step - m_anchor;
    const QPointF requested = total;
    clampMoveDelta(total, m_movingBounds);
    // The step lands on the clamped total, also when both clamps of an axis applied.
    step -= requested - total;
    return total;
}

// Limits delta so that the shifted bounds stay inside moveLimits, and returns the part cut off.
// Bounds starting at 10 with delta -15 and a left limit of 0 get delta -10 and the result -5. A
// null limit rectangle means no limit. If the bounds are larger than the limits, the right and
// bottom edges win because they are checked last.
QPointF PlanScene::clampMoveDelta(QPointF &delta, const QRectF &bounds)
{
    const QRectF limits = moveLimits(delta, bounds);
    if (limits.isNull())
        return QPointF();
    const QPointF before = delta;
    if (bounds.left() + delta.x() < limits.left())
        delta.setX(limits.left() - bounds.left());
    if (bounds.right() + delta.x() > limits.right())
        delta.setX(limits.right() - bounds.right());
    if (bounds.top() + delta.y() < limits.top())
        delta.setY(limits.top() - bounds.top());
    if (bounds.bottom() + delta.y() > limits.bottom())
        delta.setY(limits.bottom() - bounds.bottom());
    return before - delta;
}

void PlanScene::snapDelta(const QPointF &pos, QPointF &delta, double step) const
{
    // Zero picks the step: the grid while snapping is on, otherwise one Unit.
    if (step == 0)
        step = m_snapToGrid ? m_gridSpacing * Unit : Unit;
    // Rounds the target, not the distance, so items that start off the grid land on it. From 3
    // with delta 9 and step 10, the target 12 becomes 10 and delta 7. A target halfway between two
    // steps goes to the higher one.
    delta.setX(std::floor((pos.x() + delta.x()) / step + 0.5) * step - pos.x());
    delta.setY(std::floor((pos.y() + delta.y()) / step + 0.5) * step - pos.y());
}

// Changes delta so that an edge of the moved rectangle meets an edge of a nearby item. An axis
// whose flag is already set on entry is left alone. The first item that matches wins, from the top
// of the stack down, even if another one is closer.
void PlanScene::snapToItems(const QRectF &moved, QPointF &delta, bool &snappedX, bool &snappedY,
                            const ItemFilter &filter) const
{
    if (views().isEmpty())
        return;
    const double scale = views().first()->transform().m11();
    // The reach is fixed in screen pixels and converted to scene units, so it shrinks when zoomed
    // in, but not below one unit.
    const double t = std::max(1.0, scale > 0 ? SnapPixels / scale : 1.0);
    const QRectF area = moved.united(moved.translated(-delta)).adjusted(-t, -t, t, t);
    const QPointF d0 = delta;
    for (QGraphicsItem *item : items(area, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder)) {
        if (item == m_band || (filter && !filter(item)))
            continue;
        const QRectF r = item->sceneBoundingRect();
        // moved already contains the old delta, so the correction is added to it. With the left
        // edge at 98, an item edge at 100 and an old delta of 30, the new delta is 32.
        const auto match = [t](double edge, double a, double b, double &out, double d) {
            if (std::abs(edge - a) <= t) {
                out = a - edge + d;
                return true;
            }
            if (std::abs(edge - b) <= t) {
                out = b - edge + d;
                return true;
            }
            return false;
        };
        double value = 0;
        if (!snappedX && (match(moved.left(), r.left(), r.right(), value, d0.x())
                          || match(moved.right(), r.left(), r.right(), value, d0.x()))) {
            delta.setX(value);
            snappedX = true;
        }
        if (!snappedY && (match(moved.top(), r.top(), r.bottom(), value, d0.y())
                          || match(moved.bottom(), r.top(), r.bottom(), value, d0.y()))) {
            delta.setY(value);
            snappedY = true;
        }
        if (snappedX && snappedY)
            return;
    }
}

QRectF PlanScene::fitRect() const
{
    return sceneRect();
}

QRectF PlanScene::selectionRect() const
{
    // Uniting the items is put off until someone asks, and the result is kept until
    // invalidateSelectionRect marks it stale.
    if (m_selectionRectStale) {
        QRectF united;
        for (const QGraphicsItem *item : selectedItems())
            united |= item->sceneBoundingRect();
        m_selectionRect = united;
        m_selectionRectStale = false;
    }
    return m_selectionRect;
}

void PlanScene::selectAll() {}

bool PlanScene::autoScrollAllowed(const QPointF &) const
{
    return true;
}

void PlanScene::refresh()
{
    finishInteraction();
}

const QRectF &PlanScene::moveBounds() const
{
    return m_movingBounds;
}

void PlanScene::drawUnderlay(QPainter *, const QRectF &) {}

void PlanScene::finishInteraction()
{
    // A running move is committed as final, and a custom state goes back to Idle. Band and zoom
    // rectangle states are left untouched.
    if (m_state == Moving || m_state == DuplicateMoving) {
        applyPendingMove(true);
        moveFinished();
    } else if (m_state >= FirstCustomState) {
        changeState(Idle);
    }
}

void PlanScene::interactionStateChanged(int, int) {}
void PlanScene::windowActivated() {}
void PlanScene::mousePressed(QGraphicsSceneMouseEvent *, int) {}
void PlanScene::mouseMoved(QGraphicsSceneMouseEvent *) {}
void PlanScene::mouseReleased(QGraphicsSceneMouseEvent *) {}

bool PlanScene::contextMenuRequested(QGraphicsSceneContextMenuEvent *)
{
    return false;
}

void PlanScene::showContextMenu(QGraphicsSceneContextMenuEvent *) {}

void PlanScene::selectInRect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers, int)
{
    const QRectF rect = QRectF(anchor, current).normalized();
    QList<QGraphicsItem *> found;
    // An empty rectangle finds nothing, but selectItems is still called with the empty list.
    // Cancelling a band relies on this.
    if (!rect.isEmpty())
        for (QGraphicsItem *item : items(rect, Qt::ContainsItemBoundingRect, Qt::AscendingOrder))
            if (item != m_band)
                found << item;
    selectItems(found, modifiers);
}

void PlanScene::selectInPolygon(const QPolygonF &polygon, Qt::KeyboardModifiers modifiers, int)
{
    QList<QGraphicsItem *> found;
    for (QGraphicsItem *item : items(polygon, Qt::ContainsItemShape, Qt::AscendingOrder))
        if (item != m_band)
            found << item;
    selectItems(found, modifiers);
}

void PlanScene::selectItems(const QList<QGraphicsItem *> &, Qt::KeyboardModifiers) {}

bool PlanScene::nudge(const QPointF &, Qt::KeyboardModifiers)
{
    return false;
}

void PlanScene::deleteSelectedItems(Qt::KeyboardModifiers) {}

bool PlanScene::duplicateSelection(Qt::KeyboardModifiers)
{
    return false;
}

QRectF PlanScene::beginMove()
{
    // An empty rectangle tells mouseMoveEvent that there is nothing to move, so a subclass has to
    // override this for moves to start.
    return QRectF();
}

bool PlanScene::moveStep(QPointF &, Qt::KeyboardModifiers)
{
    // An override may shorten the step it gets by reference, for example with constrainMoveStep.
    // Returning true asks for a timed commit.
    return false;
}

QRectF PlanScene::moveLimits(const QPointF &, const QRectF &) const
{
    return sceneRect();
}

bool PlanScene::commitMove(const QPointF &, int, bool)
{
    // True means that the distance was applied. applyPendingMove then counts from the new place;
    // otherwise the distance stays pending.
    return false;
}

void PlanScene::moveFinished() {}

void PlanScene::showBand(const QRectF &rect)
{
    m_bandRect = rect;
    m_band->setRect(rect);
    if (!m_band->scene())
        addItem(m_band);
}

void PlanScene::hideBand()
{
    // removeItem hands ownership back to the scene object, which keeps the band for the next use.
    if (m_band->scene())
        removeItem(m_band);
}

void PlanScene::invalidateSelectionRect()
{
    m_selectionRectStale = true;
}

void PlanScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    handlePress(event);
}

void PlanScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Qt reports the second press of a pair as a double click. It goes through handlePress like
    // any other, so that the click count goes on, unless it follows the last counted press almost
    // at once.
    if (tickCount64() - m_lastClickTime > DoubleClickGap)
        handlePress(event);
}

void PlanScene::handlePress(QGraphicsSceneMouseEvent *event)
{
    const quint64 now = tickCount64();
    if (event->button() == m_lastClickButton
        && (event->screenPos() - m_lastClickPos).manhattanLength() < MultiClickPixels) {
        // Presses of the same button near the same spot count up 1, 2, 3 while each follows the
        // last within the double click interval. The position is not updated during a run, so the
        // distance is measured from its first press.
        m_clickCount = now - m_lastClickTime <= quint64(QApplication::doubleClickInterval()) ? m_clickCount + 1 : 1;
        m_lastClickTime = now;
    } else {
        m_lastClickButton = event->button();
        m_lastClickPos = event->screenPos();
        m_lastClickTime = now;
        m_clickCount = 1;
    }
    // Cleared so that acceptance after the hook shows that the subclass used the press. A rubber
    // band starts only if it did not.
    event->setAccepted(false);
    if (m_state == Idle || m_state >= FirstCustomState)
        mousePressed(event, m_clickCount);
    // The state is read again because mousePressed may have changed it, for example by calling
    // startMove.
    if (m_state == Idle && event->button() == Qt::MiddleButton) {
        m_anchor = m_current = event->scenePos();
        m_pressScreenPos = event->screenPos();
        showBand(QRectF(m_anchor, QSizeF(0, 0)));
        changeState(ZoomRectPressed);
    }
    // Recorded only when no other button is held, so a second button pressed during a drag cannot
    // take over its release.
    if (m_state < FirstCustomState && event->buttons() == event->button())
        m_pressedButton = event->button();
    if (m_rubberBand && !event->isAccepted() && m_state == Idle && event->button() == Qt::LeftButton) {
        m_anchor = m_current = event->scenePos();
        m_pressScreenPos = event->screenPos();
        // A live selection applies the modifiers held at the press throughout the drag. Otherwise
        // those held at the release count.
        if (m_liveSelection)
            m_selectionModifiers = event->modifiers();
        showBand(QRectF(m_anchor, QSizeF(0, 0)));
        changeState(BandPressed);
    }
}

void PlanScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    // Measured on the screen, so a shaky click does not turn into a drag at high zoom.
    const bool farEnough = (event->screenPos() - m_pressScreenPos).manhattanLength() >= QApplication::startDragDistance();
    if (m_state == BandPressed && farEnough)
        changeState(BandDragging);
    else if (m_state == ZoomRectPressed && farEnough)
        changeState(ZoomRectDragging);

    switch (m_state) {
    case BandDragging:
    case ZoomRectDragging:
        m_current = event->scenePos();
        showBand(QRectF(m_anchor, m_current).normalized());
        if (m_liveSelection && m_state == BandDragging)
            selectInRect(m_anchor, m_current, m_selectionModifiers, SelectionLive);
        return;
    case Moving:
    case DuplicateMoving: {
        QPointF step = event->scenePos() - m_lastPoint;
        if (!m_moveStarted) {
            if (!farEnough)
                return;
            if ((event->modifiers() & Qt::ControlModifier) && duplicateSelection(event->modifiers()))
                changeState(DuplicateMoving);
            m_axisLock = 0;
            // Fetched once per move, after a possible duplication, and used from then on to clamp
            // the distance.
            m_movingBounds = beginMove();
            if (m_movingBounds.isEmpty())
                return;
            m_moveStarted = true;
        }
        if (event->modifiers() & Qt::AltModifier) {
            // With Alt, the larger part of the first step picks the axis: a step of (5, 2) locks
            // to horizontal and becomes (5, 0). The choice holds until Alt is let go.
            if (m_axisLock == 0)
                m_axisLock = std::abs(step.x()) >= std::abs(step.y()) ? 1 : 2;
        } else {
            m_axisLock = 0;
        }
        if (m_axisLock == 1)
            step.setY(0);
        else if (m_axisLock == 2)
            step.setX(0);
        // The timer is not restarted while it runs, so commits keep coming during a steady drag.
        // Duplicates are committed only when the move ends.
        if (moveStep(step, event->modifiers()) && m_state == Moving && !m_commitTimer.isActive())
            m_commitTimer.start(CommitInterval, Qt::CoarseTimer, this);
        // Advances by the step actually taken, not to the pointer. If the pointer went 10 and
        // moveStep allowed 6, the next step is measured from 6 and still contains the missing 4.
        m_lastPoint += step;
        return;
    }
    default:
        mouseMoved(event);
    }
}

// Hands the distance since the last commit to commitMove. With the anchor at 0 and the last point
// at 30, a successful commit moves the anchor to 30, and going on to 50 later commits only 20. A
// duplicate is committed once with its whole distance, so its anchor stays.
void PlanScene::applyPendingMove(bool final)
{
    m_commitTimer.stop();
    QPointF delta = m_lastPoint - m_anchor;
    clampMoveDelta(delta, m_movingBounds);
    if (m_state == DuplicateMoving) {
        commitMove(delta, m_moveSerial, true);
        return;
    }
    if (!delta.isNull() && commitMove(delta, m_moveSerial, final)) {
        m_anchor = m_lastPoint;
        m_movingBounds.translate(delta);
    }
}

void PlanScene::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_commitTimer.timerId()) {
        applyPendingMove(false);
        return;
    }
    QGraphicsScene::timerEvent(event);
}

void PlanScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // Only the button that began the interaction can end it.
    if (isBuiltIn(m_state) && event->button() != m_pressedButton)
        return;
    m_pressedButton = Qt::NoButton;
    switch (m_state) {
    case BandDragging:
        if (event->button() != Qt::LeftButton)
            return;
        selectInRect(m_anchor, m_current, m_liveSelection ? m_selectionModifiers : event->modifiers(), SelectionFinal);
        hideBand();
        m_selectionModifiers = Qt::NoModifier;
        changeState(Idle);
        return;
    case ZoomRectDragging:
        if (event->button() != Qt::MiddleButton)
            return;
        hideBand();
        // The event's widget is the viewport, so its parent is the view to zoom. If that is not a
        // PlanView, the rectangle is just dropped.
        if (auto *view = qobject_cast<PlanView *>(event->widget() ? event->widget()->parentWidget() : nullptr))
            view->zoomToRect(QRectF(m_anchor, m_current).normalized());
        changeState(Idle);
        return;
    case Moving:
    case DuplicateMoving:
        if (m_moveStarted && event->button() == m_moveButton) {
            const bool wasMoving = m_state == Moving;
            applyPendingMove(true);
            moveFinished();
            // Commits of one drag share a serial, and the next drag gets a new one, so commitMove
            // can tell them apart.
            if (wasMoving)
                ++m_moveSerial;
            m_moveStarted = false;
            m_moveButton = Qt::NoButton;
            m_movingBounds = QRectF();
            m_lastPoint = QPointF();
            changeState(Idle);
            return;
        }
        // The button came up before the move started, so this was a plain click and is passed on
        // as one.
        if (!m_moveStarted) {
            changeState(Idle);
            mouseReleased(event);
        }
        return;
    case BandPressed:
    case ZoomRectPressed:
        // Pressed but never dragged: the band is put away without a selection report, and the
        // release counts as a click.
        cancelSelectionInteraction(false);
        mouseReleased(event);
        return;
    default:
        mouseReleased(event);
    }
}

// Ends a band or zoom rectangle and returns whether there was one, which tells the caller if
// Escape was used up. With report set, a dragged band sends an empty selection marked
// SelectionCancelled, so a subclass can undo a live selection.
bool PlanScene::cancelSelectionInteraction(bool report)
{
    if (m_state != BandPressed && m_state != BandDragging && m_state != ZoomRectPressed && m_state != ZoomRectDragging)
        return false;
    if (m_state == BandPressed || m_state == BandDragging) {
        m_current = m_anchor;
        m_bandRect = QRectF();
        if (m_state == BandDragging && report)
            selectInRect(m_anchor, m_anchor, m_selectionModifiers, SelectionCancelled);
    }
    hideBand();
    changeState(Idle);
    return true;
}

void PlanScene::keyPressEvent(QKeyEvent *event)
{
    // Key events arrive accepted. Ignoring first lets the check at the end pass on just those keys
    // that nothing here has used.
    event->ignore();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    switch (event->key()) {
    case Qt::Key_D:
        if ((modifiers & Qt::ControlModifier) && duplicateSelection(modifiers)) {
            // Runs a complete duplicate move without the mouse: the state is entered, a small
            // offset is committed as final so the copies do not hide the originals, and the state
            // is left again.
            changeState(DuplicateMoving);
            commitMove(QPointF(5, 5), m_moveSerial, true);
            changeState(Idle);
            event->accept();
        }
        break;
    case Qt::Key_Escape:
        cancelSelectionInteraction(true);
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        deleteSelectedItems(modifiers);
        cancelSelectionInteraction(true);
        event->accept();
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        if (m_state != Idle)
            break;
        const double u = Unit;
        QPointF delta = event->key() == Qt::Key_Left    ? QPointF(-u, 0)
                        : event->key() == Qt::Key_Up    ? QPointF(0, -u)
                        : event->key() == Qt::Key_Right ? QPointF(u, 0)
                                                        : QPointF(0, u);
        // With a grid shown, an arrow key goes one grid step, and Shift brings back the fine step.
        // A spacing of 10 gives 10 units, or 1 with Shift.
        if (m_gridStyle != NoGrid && !(modifiers & Qt::ShiftModifier))
            delta *= m_gridSpacing;
        if (nudge(delta, modifiers))
            event->accept();
        break;
    }
    default:
        break;
    }
    if (!event->isAccepted())
        QGraphicsScene::keyPressEvent(event);
}

void PlanScene::keyReleaseEvent(QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::AltModifier))
        m_axisLock = 0;
}

void PlanScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (isBuiltIn(m_state))
        return;
    // The subclass is asked first, then the items through the base class, and showContextMenu is
    // called only if neither took the event. Clearing the flag makes an item's acceptance visible.
    if (contextMenuRequested(event))
        return;
    event->setAccepted(false);
    QGraphicsScene::contextMenuEvent(event);
    if (!event->isAccepted())
        showContextMenu(event);
}

bool PlanScene::event(QEvent *event)
{
    if (event->type() == GraphicsSceneEnterEvent::eventType()) {
        auto *enter = static_cast<GraphicsSceneEnterEvent *>(event);
        // The cursor belongs to the view under the mouse, so it is taken off the old view before
        // the new one gets it.
        if (enter->view != m_view) {
            if (m_cursorSet)
                applyCursor(m_view, false);
            m_view = enter->view;
            if (m_cursorSet)
                applyCursor(m_view, true);
        }
        return true;
    }
    if (event->type() == GraphicsSceneLeaveEvent::eventType()) {
        if (m_cursorSet)
            applyCursor(m_view, false);
        m_view = nullptr;
        return true;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Accepting the override keeps a shortcut on Escape from firing when the key has just
        // cancelled a band. With nothing to cancel, the shortcut works as usual.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && cancelSelectionInteraction(true)) {
            event->accept();
            return true;
        }
        break;
    case QEvent::WindowActivate:
        windowActivated();
        event->accept();
        return true;
    case QEvent::WindowDeactivate:
        event->accept();
        return true;
    default:
        break;
    }
    return QGraphicsScene::event(event);
}
