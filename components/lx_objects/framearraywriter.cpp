/*
 * Fills a new frame-array file with colour values scaled to the channel ranges of the fixtures
 * behind each cell. create() obtains the file and settles one range per cell, taken from the first
 * suitable element in that cell; setPixel() then only scales and stores. The index of a range, the
 * cell's position in the map and its column in the file are the same number.
 */
#include "lx_objects/framearraywriter.h"

#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/framearrayfile.h"
#include "lx_objects/mappedfile.h"

#include "archive/objectaccess.h"

namespace {

// The colour-mixing element kinds.
constexpr quint16 ColourMixingFlags = 0x0001 | 0x0004;

// The fixture and its model of the element before, looked up again only when the fixture
// changes along the walk.
class ModelLookup
{
public:
    explicit ModelLookup(int database) : m_database(database) {}

    const FixtureModelElement *modelElement(const FixtureElement &element)
    {
        // m_started forces the first lookup even for fixture id 0, which equals the initial
        // m_fixtureId.
        if (!m_started || element.fixtureId != m_fixtureId) {
            m_started = true;
            m_fixtureId = element.fixtureId;
            // Cleared first, so that a missing fixture does not leave the previous fixture's model
            // in use.
            m_model = Archive::ObjectPtr<FixtureModel>();
            const Archive::ObjectPtr<Fixture> fixture = Archive::findObject(DraftelArray::Fixture, element.fixtureId, m_database);
            if (fixture)
                m_model = Archive::findObject(DraftelArray::FixtureModel, fixture->fixtureModelId, m_database);
        }
        if (!m_model || element.elementNumber >= m_model->elements.size())
            return nullptr;
        // Points into the model held by m_model, so it must be used before the lookup moves to
        // another fixture.
        return &m_model->elements[element.elementNumber];
    }

private:
    int m_database;
    bool m_started = false;
    quint32 m_fixtureId = 0;
    Archive::ObjectPtr<FixtureModel> m_model;
};

// The range of a qualifying model element; false when the element does not qualify or lacks
// the first range of one of the three functions (the element is then left out).
bool rangeOf(const FixtureModelElement &element, ChannelRange &range)
{
    if (!(element.flags & ColourMixingFlags))
        return false;
    // Collected locally, so an element that fails halfway leaves the caller's range unset and the
    // next element can be tried.
    ChannelRange made;
    for (int k = 1; k <= 3; ++k) {
        const auto parameter = element.parameters.find(quint32(k));
        if (parameter == element.parameters.end() || parameter->second.ranges.empty())
            return false;
        const ParamRange &first = parameter->second.ranges.front();
        made.minimum[size_t(k - 1)] = first.low;
        made.maximum[size_t(k - 1)] = first.high;
        // Functions 1 to 3 use bits 2, 4 and 8, which leaves bit 1 free for IsSet.
        if (first.flags & ParamRange::Inverted)
            made.flags |= ChannelRange::invertBit(k);
    }
    made.flags |= ChannelRange::IsSet;
    range = made;
    return true;
}

quint8 scale(quint8 value, quint16 minimum, quint16 maximum, bool inverted)
{
    // Maps 0-255 to 0-65536, so 255 reaches the maximum exactly. For range 0-255, value 128 gives
    // x = 32896 and a result of 128; inverted, x = 32640 and the result is 127.
    quint32 x = (quint32(value) * 65536u) / 255u;
    if (inverted)
        x = 65536u - x;
    // Unsigned on purpose: a maximum below the minimum wraps into a descending ramp.
    const quint32 out = quint32(minimum) + ((x * (quint32(maximum) - quint32(minimum)) + 0x8000u) >> 16);
    // Taking the low byte also removes the wrap: minimum 200, maximum 100 and value 255 give
    // 65636, whose low byte is 100.
    return quint8(out & 0xFF);
}

} // namespace

FrameArrayWriter::FrameArrayWriter() = default;

FrameArrayWriter::~FrameArrayWriter() = default;

int FrameArrayWriter::create(const QString &folder, const QUuid &uuid, const PixelMatrix::CellMap &cells,
                             quint32 frameCount, int database)
{
    // A second create() is refused, so the ranges always belong to the file held.
    if (m_file)
        return -1;
    const int result = createFrameArrayFile(folder, uuid, quint32(cells.size()), frameCount, *this);
    if (result != 1)
        return result;
    // Must have one entry per cell before fillRanges, which indexes it without a check.
    m_ranges.assign(cells.size(), ChannelRange());
    fillRanges(cells, database);
    return 1;
}

void FrameArrayWriter::fillRanges(const PixelMatrix::CellMap &cells, int database)
{
    ModelLookup lookup(database);
    size_t index = 0;
    for (const auto &cell : cells) {
        ChannelRange &range = m_ranges[index++];
        for (const PixelMatrix::ElementRef &ref : cell.second) {
            // The first qualifying element decides the range; later ones in the cell are ignored.
            if (range.flags & ChannelRange::IsSet)
                break;
            const Archive::ObjectPtr<FixtureElement> element =
                Archive::findObject(DraftelArray::FixtureElement, ref.second, database);
            if (!element)
                continue;
            if (const FixtureModelElement *modelElement = lookup.modelElement(*element))
                rangeOf(*modelElement, range);
        }
    }
}

void FrameArrayWriter::setPixel(quint32 cell, quint32 frame, quint8 value1, quint8 value2, quint8 value3)
{
    if (!m_file || cell >= m_ranges.size())
        return;
    const ChannelRange &range = m_ranges[cell];
    MappedFile &file = m_file->file();
    if (!(range.flags & ChannelRange::IsSet) || !file.view())
        return;
    const quint32 width = file.width();
    if (cell >= width || frame >= file.height())
        return;
    // With width 10, cell 3 of frame 2 lies (2 * 10 + 3) * 3 = 69 bytes after the header.
    uchar *out = file.view() + MappedFile::HeaderSize + (quint64(frame) * width + cell) * 3;
    const quint8 values[3] = {value1, value2, value3};
    for (int k = 0; k < 3; ++k) {
        const size_t i = size_t(k);
        out[k] = scale(values[k], range.minimum[i], range.maximum[i], range.flags & ChannelRange::invertBit(k + 1));
    }
}
