/*
 * Writes two composite values through the virtual operators, with the tag codes and field order
 * that InStream expects, so a change here needs the same change there.
 */
#include "streams/outstream.h"

#include "utils/bitvector.h"
#include "values/datetime.h"

namespace {
constexpr quint32 DateTimeCode = 35;
constexpr quint32 BitvectorCode = 24;
} // namespace

OutStream::~OutStream() = default;

OutStream &OutStream::writeDateTime(const DateTime &value)
{
    writeOpeningTag(DateTimeCode, true);
    *this << value.second << value.minute << value.hour << value.weekday << value.dayIndex
          << value.monthIndex << value.yearOffset;
    writeClosingTag(DateTimeCode);
    return *this;
}

OutStream &OutStream::writeBitvector(const bitvector &value)
{
    writeOpeningTag(BitvectorCode, true);
    *this << quint32(value.size());
    // No byte length is stored; the reader derives it from the count written above.
    const QByteArray bytes = value.toBytes();
    writeRaw(bytes.constData(), bytes.size());
    writeClosingTag(BitvectorCode);
    return *this;
}
