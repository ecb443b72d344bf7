/*
 * Reduces the selected instances to one common value per property and turns edits into undoable
 * commands on them. A selection or content change leads to refresh(), which rebuilds the values
 * from the database and emits only the differences. Relative edits are first checked against the
 * bounds of the whole selection, then passed to move() or resize(); absolute ones go to moveTo()
 * or resize(), which test each instance against the canvas. Position and size edits do not write
 * the stored values themselves: the new ones arrive through contentChanged().
 */
#include "panorama/panoramaitempropertymodel.h"

#include "commands/moveandresizepanoramacontentcommand.h"
#include "commands/movepanoramacontentscommand.h"
#include "commands/undocontroller.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <climits>
#include <cmath>
#include <map>

namespace {

// Selections hold one bit per content object id, so this is the range of ids they cover, not a
// limit on how many can be selected.
constexpr uint64_t ContentCapacity = 5000;
constexpr int NoCommandMerge = -1;
constexpr int MinimumSide = 1;
constexpr int MaximumSide = 16384;
// No content larger than a full HD frame in area: the other side gives way.
constexpr qint64 MaximumArea = 1920 * 1080;

bool isPosition(int id)
{
    return id == PanoramaItemPropertyModel::X || id == PanoramaItemPropertyModel::Y;
}

// Stands in m_values for "no common value". Positions use INT_MIN so that a coordinate of -1 stays
// distinct from it.
qint32 undefinedMarker(int id)
{
    return isPosition(id) ? INT_MIN : -1;
}

QRect rectOf(const Vesk::PanoramaContentInstance &instance)
{
    return QRect(instance.position(), QSize(instance.width(), instance.height()));
}

} // namespace

PanoramaItemPropertyModel::PanoramaItemPropertyModel(QObject *parent)
    : AbstractPropertyModel(parent), m_selection(ContentCapacity)
{
    presentProperties = bitvector(PropertyCount);
    enabledProperties = bitvector(PropertyCount);
    for (int i = 0; i < PropertyCount; ++i)
        m_values[size_t(i)] = undefinedMarker(i);
}

// Visits the selected instances in ascending id order until f returns false. Ids whose object no
// longer exists are skipped, so a selection may outlive its content.
template <typename F>
void PanoramaItemPropertyModel::forEachSelected(F &&f) const
{
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(bit), 0);
        if (instance && !f(Archive::ObjectId(bit), *instance))
            return;
    }
}

QVariant PanoramaItemPropertyModel::value(int id) const
{
    // An invalid variant means that the instances differ or that there are none; editors then show
    // no value.
    if (id < 0 || id >= PropertyCount || !presentProperties.test(uint64_t(id)))
        return QVariant();
    const qint32 v = m_values[size_t(id)];
    switch (id) {
    case Width:
    case Height:
    case DefaultWidth:
    case DefaultHeight:
        return QVariant(uint(v));
    default:
        return QVariant(int(v));
    }
}

AbstractPropertyModel::Flags PanoramaItemPropertyModel::flags(int id) const
{
    // Without a panorama nothing is enabled, whatever the bits say; clear() relies on this.
    if (m_panoramaId == -1 || id < 0 || id >= PropertyCount || !enabledProperties.test(uint64_t(id)))
        return Flags();
    return Enabled;
}

void PanoramaItemPropertyModel::emitFlags(int first, int last)
{
    for (int i = first; i <= last; ++i)
        Q_EMIT flagsChanged(i, flags(i));
}

void PanoramaItemPropertyModel::setEnabled(int first, int last, bool on)
{
    for (int i = first; i <= last; ++i)
        enabledProperties.set(size_t(i), on);
}

void PanoramaItemPropertyModel::setSelection(qint32 panoramaId, const bitvector &selection)
{
    m_panoramaId = panoramaId;
    if (panoramaId == -1) {
        setEnabled(0, PropertyCount - 1, false);
        emitFlags(0, PropertyCount - 1);
        return;
    }
    // Read before the selection is replaced, since the steps below act on the difference between
    // old and new.
    const bool hadAny = m_selection.any();
    const auto oldCount = m_selection.count();
    m_selection = selection;
    // Brings the copy to the fixed capacity whatever length the caller used, so that
    // contentChanged() can test content ids against it.
    m_selection.resize(ContentCapacity);
    if (!m_selection.any()) {
        setEnabled(0, PropertyCount - 1, false);
        emitFlags(0, PropertyCount - 1);
        // Finds no instance, so every property becomes undefined and the editors are emptied.
        refresh();
        return;
    }
    const auto count = m_selection.count();
    if (!hadAny) {
        setEnabled(X, Height, true);
        emitFlags(X, Height);
    }
    // Swapping one instance for another keeps the count at 1, so a percent unit picked by the user
    // carries over. Going from one to three and back to one returns to pixels.
    if (count != oldCount) {
        setEnabled(DefaultWidth, DefaultHeight, count == 1);
        emitFlags(DefaultWidth, DefaultHeight);
        // One instance is edited in pixels until the user picks percent; several have no unit.
        m_widthUnits = m_heightUnits = count == 1 ? Pixels : -1;
        setEnabled(WidthUnits, HeightUnits, count == 1);
        emitFlags(WidthUnits, HeightUnits);
    }
    // Done ahead of refresh(), which emits valueChanged before it updates the bounds itself; a
    // slot stepping at once is then checked against the new selection.
    computeBounds();
    refresh();
}

void PanoramaItemPropertyModel::viewStateChanged(const Archive::ObjectChangeSignal &change)
{
    if (change.arrayId != qint32(Vesk::ShowArray::UserInterfaceState)
        || change.objectId != qint32(Vesk::FixedObject::PanoramaViewState))
        return;
    // Without a new version of the view state the panorama id stays as it was.
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
    if (state)
        m_panoramaId = state->currentTab();
}

void PanoramaItemPropertyModel::contentChanged(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    if (!m_selection.any())
        return;
    bool touched = false;
    for (const auto &added : change.added)
        touched = touched || m_selection.test(added->objectId());
    for (const auto &removed : change.removed)
        touched = touched || m_selection.test(removed->objectId());
    for (const auto &changed : change.changed)
        touched = touched || m_selection.test(changed.second->objectId());
    // One refresh covers the whole change, and changes to unselected instances cost none.
    if (touched)
        refresh();
}

// Sends no signals. With the panorama at -1, flags() reports nothing enabled and moves and resizes
// are refused.
void PanoramaItemPropertyModel::clear()
{
    m_selection.reset();
    m_panoramaId = -1;
}

void PanoramaItemPropertyModel::computeBounds()
{
    QRect bounds;
    forEachSelected([&](Archive::ObjectId, const Vesk::PanoramaContentInstance &instance) {
        // Uniting with the initial null rectangle gives the other one. Items at (100, 50) sized
        // 200x100 and at (400, 100) sized 100x100 give (100, 50) sized 400x150.
        bounds = bounds.united(rectOf(instance));
        return true;
    });
    m_bounds = bounds;
}

void PanoramaItemPropertyModel::refresh()
{
    constexpr std::array<int, 6> read{X, Y, Width, Height, DefaultWidth, DefaultHeight};
    std::array<qint32, PropertyCount> next;
    for (int i = 0; i < PropertyCount; ++i)
        next[size_t(i)] = undefinedMarker(i);
    bool found = false;
    forEachSelected([&](Archive::ObjectId, const Vesk::PanoramaContentInstance &instance) {
        const std::array<qint32, 6> values{instance.position().x(), instance.position().y(), instance.width(),
                                           instance.height(),       instance.sourceWidth(),  instance.sourceHeight()};
        for (size_t i = 0; i < read.size(); ++i) {
            // The first instance fills the slot and a differing one turns it into the marker,
            // which then stays because later values differ from it too: X of 10, 40, 10 ends
            // undefined.
            qint32 &slot = next[size_t(read[i])];
            if (!found)
                slot = values[i];
            else if (slot != values[i])
                slot = undefinedMarker(read[i]);
        }
        found = true;
        return true;
    });
    // Units are a choice kept in the model, not data of the instances, so they are copied in
    // rather than compared.
    next[WidthUnits] = found ? m_widthUnits : -1;
    next[HeightUnits] = found ? m_heightUnits : -1;
    for (int i = 0; i < PropertyCount; ++i) {
        const bool defined = next[size_t(i)] != undefinedMarker(i);
        const bool was = presentProperties.test(uint64_t(i));
        // Skips a property that was and is undefined, or that is defined with the same value.
        // Emitting for these would rewrite editors for nothing.
        if (defined == was && (!defined || next[size_t(i)] == m_values[size_t(i)]))
            continue;
        // Value and presence are stored before the signal, because value() reads both.
        m_values[size_t(i)] = next[size_t(i)];
        presentProperties.set(size_t(i), defined);
        Q_EMIT valueChanged(i, value(i));
    }
    if (found)
        computeBounds();
}

QSize PanoramaItemPropertyModel::canvas() const
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama =
        Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(m_panoramaId), 0);
    // A missing panorama yields the size (-1, -1), in which nothing at a position of 0 or more
    // fits.
    return panorama ? panorama->size() : QSize();
}

// The checks of a step against the selection's bounds. The size checks only keep a percent
// step from shrinking an item to nothing; the resize itself keeps items on the canvas.
bool PanoramaItemPropertyModel::validStep(int id, int v) const
{
    const QRect &b = m_bounds;
    const QSize size = canvas();
    switch (id) {
    case X:
        // The selection moves as one block: bounds at x 100 and 400 wide on a 1920 canvas allow a
        // step of up to 1420.
        return b.x() + v >= 0 && b.x() + v + b.width() <= size.width();
    case Y:
        return b.y() + v >= 0 && b.y() + v + b.height() <= size.height();
    case Width: {
        int r = b.right() + v;
        if (m_values[WidthUnits] == Percent) {
            const double d = m_values[DefaultWidth];
            r = int(d * v / 100.0 + b.right());
            // right() is left + width - 1, so this refuses a new width below one percent of the
            // default. With a default of 1920, a step of -5 takes off 96; an item 115 wide would
            // end at 19, under 19.2.
            if (r - b.left() < d / 100.0 - 1.0)
                return false;
        }
        return r <= size.width() || r >= b.left();
    }
    case Height: {
        int r = b.bottom() + v;
        if (m_values[HeightUnits] == Percent) {
            const double d = m_values[DefaultHeight];
            r = int(d * v / 100.0 + b.bottom());
            if (r - b.top() < int(d / 100.0) - 1)
                return false;
        }
        return r <= size.height() || r >= b.top();
    }
    default:
        return false;
    }
}

bool PanoramaItemPropertyModel::setValueValidated(int id, const QVariant &delta)
{
    const int v = delta.toInt();
    if (m_panoramaId == -1 || !validStep(id, v))
        return false;
    switch (id) {
    case X:
    case Y:
        return move(id, v);
    case Width:
    case Height:
        return resize(id, v, true);
    default:
        return false;
    }
}

bool PanoramaItemPropertyModel::move(int id, int v)
{
    // A zero offset is refused so that it leaves no undo step.
    if (v == 0)
        return false;
    const QPoint offset = id == X ? QPoint(v, 0) : QPoint(0, v);
    UndoController::instance()->pushIfExecutable(
        new MovePanoramaContentsCommand(m_selection, offset, m_panoramaId, NoCommandMerge));
    return true;
}

// Returns true even for a refused edit. The refusal shows only in the repeated valueChanged, which
// puts the editor back to the model's value.
bool PanoramaItemPropertyModel::setValue(int id, const QVariant &value)
{
    const int v = value.toInt();
    switch (id) {
    case X:
    case Y:
        if (!moveTo(id, v))
            Q_EMIT valueChanged(id, this->value(id));
        break;
    case Width:
    case Height:
        if (!resize(id, v, false))
            Q_EMIT valueChanged(id, this->value(id));
        break;
    case WidthUnits:
    case HeightUnits:
        (id == WidthUnits ? m_widthUnits : m_heightUnits) = v;
        // Stored in both places: resize() and value() read m_values at once, while the next
        // refresh() restores it from the member set above.
        m_values[size_t(id)] = v;
        presentProperties.set(size_t(id), v != -1);
        break;
    default:
        break;
    }
    return true;
}

bool PanoramaItemPropertyModel::moveTo(int id, int v)
{
    if (m_panoramaId == -1)
        return false;
    const QSize size = canvas();
    std::map<Archive::ObjectId, QPoint> positions;
    bool fits = true;
    forEachSelected([&](Archive::ObjectId instanceId, const Vesk::PanoramaContentInstance &instance) {
        const QPoint at = instance.position();
        if (id == X) {
            // Overwriting the flag for each instance is sound only because the visit stops at the
            // first false. At 1800 on a 1920 canvas a width of 100 fits but one of 200 does not,
            // and then none of them moves.
            fits = v >= 0 && v + instance.width() <= size.width();
            positions[instanceId] = QPoint(v, at.y());
        } else {
            fits = v >= 0 && v + instance.height() <= size.height();
            positions[instanceId] = QPoint(at.x(), v);
        }
        return fits;
    });
    if (!fits)
        return false;
    if (!positions.empty())
        UndoController::instance()->pushIfExecutable(
            new MovePanoramaContentsCommand(positions, m_panoramaId, NoCommandMerge));
    return true;
}

bool PanoramaItemPropertyModel::resize(int id, int v, bool relative)
{
    if (m_panoramaId == -1)
        return false;
    const bool width = id == Width;
    // Percent is offered only while one instance is selected, so the default size below is that
    // instance's own.
    const bool percent = m_values[width ? WidthUnits : HeightUnits] == Percent;
    const qint32 d = m_values[width ? DefaultWidth : DefaultHeight];
    const QSize size = canvas();
    bitvector changed(ContentCapacity);
    QList<QRectF> geometries;
    bool fits = true;
    forEachSelected([&](Archive::ObjectId instanceId, const Vesk::PanoramaContentInstance &instance) {
        const int s = width ? instance.width() : instance.height();
        qint64 side = 0;
        if (percent) {
            // Multiplying as unsigned makes an overflow wrap instead of being undefined, and
            // negative steps still come out right: 1920 and -5 give -9600, so -96. Rounding is
            // downwards: a default of 150 grows by 1 per percent but shrinks by 2.
            const double p = std::floor(double(qint32(quint32(d) * quint32(v))) / 100.0);
            if (relative) {
                qint64 step = qint64(p);
                // A step always changes something, however small the default size.
                if (std::abs(step) < 1 && v != 0)
                    step = v > 0 ? 1 : -1;
                side = s + step;
            } else {
                side = qint64(p);
            }
        } else {
            side = relative ? qint64(s) + v : qint64(v);
        }
        // Clamped before the canvas test, so an edit to 0 becomes 1 rather than being refused.
        side = qBound<qint64>(MinimumSide, side, MaximumSide);
        const QPoint at = instance.position();
        // Only the edited side needs this test, since the area limit below can only shrink the
        // other one. Nothing has been applied yet, so stopping here leaves all instances
        // unchanged.
        if ((width ? at.x() : at.y()) + side > (width ? size.width() : size.height())) {
            fits = false;
            return false;
        }
        qint64 w = width ? side : instance.width();
        qint64 h = width ? instance.height() : side;
        // Widening 1920x1080 to 2400 exceeds the area, so the height becomes 2073600 / 2400 = 864.
        // With sides capped at 16384, the side giving way keeps at least 126.
        if (w * h > MaximumArea)
            (width ? h : w) = MaximumArea / side;
        if (w != instance.width() || h != instance.height()) {
            // Bits and geometries must stay in step, one rectangle per set bit in ascending id
            // order. Unchanged instances are left out of both.
            changed.set(instanceId);
            geometries.append(QRectF(at.x(), at.y(), w, h));
        }
        return true;
    });
    if (!fits)
        return false;
    UndoController::instance()->pushIfExecutable(
        new MoveAndResizePanoramaContentCommand(changed, geometries, m_panoramaId, NoCommandMerge));
    return true;
}
