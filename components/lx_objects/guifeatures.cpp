/*
 * Keeps the feature values in a map ordered by id, which the constructor fills with defaults and a
 * load then overlays. Ids enter the map only through those two, since reading an unknown id gives
 * 0 and setting one does nothing. A stored record is a byte count followed by byte pairs in
 * ascending id order.
 */
#include "lx_objects/guifeatures.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr int DefaultCount = 40;
constexpr std::array<qint32, 13> ZeroOrTwo = {14, 15, 18, 19, 20, 23, 24, 27, 28, 30, 31, 34, 35};
constexpr std::array<qint32, 5> DefaultTwo = {14, 15, 19, 24, 27};
constexpr std::array<qint32, 9> DefaultZero = {18, 20, 23, 28, 30, 31, 34, 35, 36};

template <size_t N>
bool listed(const std::array<qint32, N> &list, qint32 id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

GuiFeatures::GuiFeatures()
{
    // An id in neither default list starts at 1: 14 starts at 2, 18 at 0 and 16 at 1. Id 36 starts
    // at 0 although it is not one of the two-valued ids.
    for (qint32 id = 0; id < DefaultCount; ++id)
        m_features[id] = listed(DefaultTwo, id) ? 2 : listed(DefaultZero, id) ? 0 : 1;
}

bool GuiFeatures::isZeroOrTwo(qint32 id)
{
    return listed(ZeroOrTwo, id);
}

quint32 GuiFeatures::typeId() const
{
    return TypeCode;
}

GuiFeatures *GuiFeatures::clone() const
{
    return new GuiFeatures(*this);
}

qint32 GuiFeatures::feature(qint32 id) const
{
    const auto found = m_features.find(id);
    return found == m_features.end() ? 0 : found->second;
}

void GuiFeatures::setFeature(qint32 id, qint32 value)
{
    const auto found = m_features.find(id);
    if (found != m_features.end())
        found->second = value;
}

void GuiFeatures::load(InStream &in)
{
    quint8 count = 0;
    in >> count;
    for (int i = 0; i < count; ++i) {
        quint8 id = 0, value = 0;
        in >> id >> value;
        // A two-valued 0/2 feature stored as 1 is off.
        if (value == 1 && isZeroOrTwo(id))
            value = 0;
        // Indexing also adds ids beyond the defaults, and the last of duplicate ids wins.
        m_features[id] = value;
    }
}

void GuiFeatures::save(OutStream &out)
{
    // The count is one byte: a truncated count would make the rest of the file unreadable.
    if (m_features.size() > 255)
        throw std::runtime_error("Too many feature switches");
    out << quint8(m_features.size());
    for (const auto &[id, value] : m_features)
        out << quint8(id) << quint8(value);
}
