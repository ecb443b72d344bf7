/*
 * Stores where a fixture or single element sits on the grid and works out the cells it covers.
 * Loading marks the cells dirty, and computeCells derives them from the position, the rotation and
 * the type's element positions, one cell per position in the same order, so that callers can pair
 * cells with elements by index.
 */
#include "lx_objects/pixmatfixtureinfo.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixturemodel.h"

#include "archive/objectaccess.h"
#include "streams/instream.h"
#include "streams/outstream.h"

#include <cmath>
#include <limits>

namespace {

constexpr float DegreesToRadians = 0.017453292f;

// Halves away from zero.
int nearest(float value)
{
    return int(std::round(value));
}

// A stored position plus an offset; positions far out (damaged files) stop at the int range
// instead of overflowing.
int cellCoordinate(int position, int offset)
{
    // Summed in 64 bits, where two ints cannot overflow, and clamped afterwards.
    const qint64 sum = qint64(position) + offset;
    return int(qBound<qint64>(std::numeric_limits<int>::min(), sum, std::numeric_limits<int>::max()));
}

} // namespace

void PixmatFixtureInfo::load(InStream &in)
{
    in >> fixtureId >> elementId >> position >> rotation;
    cells.clear();
    cellsDirty = true;
}

void PixmatFixtureInfo::save(OutStream &out) const
{
    out << fixtureId << elementId << position << rotation;
}

void PixmatFixtureInfo::computeCells(int database)
{
    cells.clear();
    // Cleared before the lookups, so a missing fixture or type leaves an empty list that counts as
    // computed until the cells are marked dirty again.
    cellsDirty = false;
    if (elementId != WholeFixture) {
        cells.append(position);
        return;
    }
    const Archive::ObjectPtr<Fixture> fixture = Archive::findObjectInContext(DraftelArray::Fixture, fixtureId, database);
    if (!fixture)
        return;
    const Archive::ObjectPtr<FixtureModel> model =
        Archive::findObjectInContext(DraftelArray::FixtureModel, fixture->fixtureModelId, database);
    if (!model)
        return;
    const QSizeF footprint = model->spec.footprint();
    const float w = float(footprint.width());
    const float hgt = float(footprint.height());

    // The rotation as a shear pair that keeps whole-cell steps exact at multiples of 45 degrees.
    const int r = rotation;
    const bool mult45 = r % 45 == 0;
    const int f = (r + 315) % 360;
    const float sA = f < 180 ? 1.f : -1.f;
    const bool alt = (f % 180) > 89;
    float h = sA * (alt ? -std::tan(float(r) * DegreesToRadians) : 1.f);
    // The float tangent is slightly off at multiples of 45 degrees; rounding makes the factor
    // exactly -1, 0 or 1. At rotation 0, h is 0 and t becomes -1, which leaves positions unturned;
    // at 90, h is 1 and t is 0.
    if (mult45)
        h = float(nearest(h));
    const int m = (r + 225) % 360;
    const float sB = m < 180 ? 1.f : -1.f;
    const bool alt2 = (m % 180) < 90;
    float t = sB * (alt2 ? 1.f : -std::tan(float(r - 90) * DegreesToRadians));
    if (mult45)
        t = float(nearest(t));

    for (const auto &[x, y] : model->spec.elementPositions) {
        // Dividing by 65536 gives cell units; adding 0.5 takes the cell's centre, and subtracting
        // half the footprint makes the rotation turn about the middle.
        const float u = float(x) / 65536.f + 0.5f - w / 2.f;
        const float v = float(y) / 65536.f + 0.5f - hgt / 2.f;
        // Subtracting 0.49 undoes the centre offset without landing on a rounding tie: x = 0 in a
        // footprint 4 wide gives u = -1.5, and unrotated -1.5 + 2 - 0.49 = 0.01, which rounds to
        // offset 0.
        cells.append(QPoint(cellCoordinate(position.x(), nearest(-t * u + w / 2.f - v * h - 0.49f)),
                            cellCoordinate(position.y(), nearest(-t * v + hgt / 2.f + u * h - 0.49f))));
    }
}
