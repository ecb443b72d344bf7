/*
 * Streams three nested maps, category to property name to object id, each level as a count
 * followed by its entries. Loading replaces the whole table and adapts to the narrower value count
 * of old streams. Saving checks the sizes of all levels before it writes anything.
 */
#include "lx_objects/customproperties.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <stdexcept>

namespace {
// The limits are the largest numbers the stored counts can hold: one byte for categories and
// names, two for values.
constexpr int MaxCategories = 255;
constexpr int MaxNames = 255;
constexpr int MaxValues = 65535;
} // namespace

quint32 CustomProperties::typeId() const
{
    return TypeCode;
}

CustomProperties *CustomProperties::clone() const
{
    return new CustomProperties(*this);
}

void CustomProperties::load(InStream &in)
{
    categories.clear();
    quint8 categoryCount = 0;
    in >> categoryCount;
    for (int c = 0; c < categoryCount; ++c) {
        quint32 category = 0;
        quint8 nameCount = 0;
        in >> category >> nameCount;
        // A category that occurs twice in the stream is merged into one entry, as is a repeated
        // name below.
        Properties &properties = categories[qint32(category)];
        for (int n = 0; n < nameCount; ++n) {
            QString name;
            in >> name;
            quint32 valueCount = 0;
            // The value count was one byte before version 23 and is two bytes since.
            if (in.version() >= 23) {
                quint16 count = 0;
                in >> count;
                valueCount = count;
            } else {
                quint8 count = 0;
                in >> count;
                valueCount = count;
            }
            in.checkCount(valueCount);
            Values &values = properties[name];
            for (quint32 i = 0; i < valueCount; ++i) {
                quint32 objectId = 0;
                QString value;
                in >> objectId >> value;
                // For a repeated object id the last text wins.
                values[qint32(objectId)] = value;
            }
        }
    }
}

void CustomProperties::save(OutStream &out)
{
    // All checks come before the first write, so a table that is too large throws with nothing of
    // it in the stream.
    if (categories.size() > MaxCategories)
        throw std::runtime_error("Too many custom property categories");
    for (const Properties &properties : categories) {
        if (properties.size() > MaxNames)
            throw std::runtime_error("Too many custom properties in a category");
        for (const Values &values : properties)
            if (values.size() > MaxValues)
                throw std::runtime_error("Too many values of a custom property");
    }
    out << quint8(categories.size());
    for (auto c = categories.cbegin(); c != categories.cend(); ++c) {
        out << quint32(c.key()) << quint8(c.value().size());
        for (auto n = c.value().cbegin(); n != c.value().cend(); ++n) {
            out << n.key() << quint16(n.value().size());
            for (auto v = n.value().cbegin(); v != n.value().cend(); ++v)
                out << quint32(v.key()) << v.value();
        }
    }
}
