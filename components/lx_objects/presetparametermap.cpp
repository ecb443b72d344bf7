/*
 * Streams a map of named values whose payload depends on a type number. The map writes a count and
 * then each key with its value as a record; the value writes its number and type first, and that
 * type picks the fields that follow. Loading and saving must agree case by case, because the
 * payload carries no description of its own.
 */
#include "lx_objects/presetparametermap.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void PresetValue::setValueType(quint16 type)
{
    // Type and gradient change together here, which keeps the rule that a gradient exists exactly
    // when the type is 4.
    m_valueType = type;
    ints = {};
    doubles = {};
    if (type == 4)
        m_gradient.emplace();
    else
        m_gradient.reset();
}

void PresetValue::load(InStream &in)
{
    quint16 type = 0;
    in >> valueNumber >> type;
    // Must come before the switch: it clears what an earlier load left and makes the gradient that
    // case 4 dereferences.
    setValueType(type);
    switch (type) {
    case 0: {
        bool flag = false;
        in >> flag;
        ints[0] = flag ? 1 : 0;
        break;
    }
    case 1:
        for (qint32 &value : ints)
            in >> value;
        break;
    case 2:
        for (double &value : doubles)
            in >> value;
        // The byte of type 2 has no member of its own and shares ints[0] with the other types.
        ints[0] = RecordStreaming::readByteAsInt(in);
        break;
    case 3:
        for (int i = 0; i < 3; ++i)
            ints[size_t(i)] = RecordStreaming::readByteAsInt(in);
        break;
    case 4:
        Archive::readRecord(in, *m_gradient);
        break;
    // Types from 5 up have no payload, so the type number itself is all that survives a load and
    // save.
    default:
        break;
    }
}

void PresetValue::save(OutStream &out) const
{
    out << valueNumber << m_valueType;
    switch (m_valueType) {
    case 0:
        out << (ints[0] != 0);
        break;
    case 1:
        for (qint32 value : ints)
            out << value;
        break;
    case 2:
        for (double value : doubles)
            out << value;
        RecordStreaming::writeIntAsByte(out, ints[0]);
        break;
    case 3:
        for (int i = 0; i < 3; ++i)
            RecordStreaming::writeIntAsByte(out, ints[size_t(i)]);
        break;
    case 4:
        // The dereference relies on setValueType() having made the gradient for type 4.
        Archive::writeRecord(out, *m_gradient);
        break;
    default:
        break;
    }
}

void PresetParameterMap::load(InStream &in)
{
    values.clear();
    in.readOpeningTag(Archive::StreamCode::Map);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        QString key;
        in >> key;
        PresetValue value;
        Archive::readRecord(in, value);
        // If a key occurs twice in the stream, the later value replaces the earlier one.
        values[key] = std::move(value);
    }
    in.readClosingTag(Archive::StreamCode::Map);
}

void PresetParameterMap::save(OutStream &out) const
{
    out.writeOpeningTag(Archive::StreamCode::Map, true);
    out << quint32(values.size());
    // The map iterates in key order, so the output does not depend on the order in which values
    // were added.
    for (const auto &[key, value] : values) {
        out << key;
        Archive::writeRecord(out, value);
    }
    out.writeClosingTag(Archive::StreamCode::Map);
}
