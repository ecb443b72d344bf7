/*
 * Implements the parts of reading that do not depend on the stored form: two tagged composite
 * values, the context values, whole-file loading, and the limits and errors. The composites use
 * the virtual typed reads and must follow the field order of OutStream. Since failures are thrown
 * midway, a target may already be partly changed.
 */
#include "streams/instream.h"

#include "utils/bitvector.h"
#include "values/datetime.h"

#include <QFile>

#include <climits>
#include <stdexcept>

namespace {
// Both codes are repeated in outstream.cpp and must match there, or stored values no longer read
// back.
constexpr quint32 DateTimeCode = 35;
constexpr quint32 BitvectorCode = 24;
// Stored objects nest only as deep as their classes do; a damaged file must not recurse further.
constexpr int MaximumObjectDepth = 256;
} // namespace

InStream::~InStream() = default;

InStream &InStream::readDateTime(DateTime &value)
{
    readOpeningTag(DateTimeCode);
    *this >> value.second >> value.minute >> value.hour >> value.weekday >> value.dayIndex
        >> value.monthIndex >> value.yearOffset;
    readClosingTag(DateTimeCode);
    return *this;
}

InStream &InStream::readBitvector(bitvector &value)
{
    readOpeningTag(BitvectorCode);
    quint32 count = 0;
    *this >> count;
    const quint64 byteCount = bitvector::byteCount(count);
    // Checks the byte count before the array is allocated, so a damaged count cannot cause a huge
    // allocation.
    checkCount(byteCount);
    QByteArray bytes(int(byteCount), '\0');
    if (readRaw(bytes.data(), qint64(byteCount)) != qint64(byteCount))
        throwReadError();
    value = bitvector::fromBytes(count, bytes);
    readClosingTag(BitvectorCode);
    return *this;
}

QVariant InStream::contextValue(int index) const
{
    if (index < 0 || index >= m_context.size())
        return QVariant();
    return m_context.at(index);
}

void InStream::setContextValue(int index, const QVariant &value)
{
    if (index < 0)
        return;
    // Setting index 1 first leaves index 0 as an invalid QVariant.
    if (index >= m_context.size())
        m_context.resize(index + 1);
    m_context[index] = value;
}

void InStream::checkCount(quint64 count) const
{
    // A negative bytesAvailable() is raised to 0 first; converted to unsigned, -1 would let every
    // count pass.
    if (count > quint64(qMax<qint64>(bytesAvailable(), 0)))
        throwReadError();
}

void InStream::throwReadError() const
{
    throw std::runtime_error("Error reading from file");
}

QByteArray InStream::openAndReadAll(QFile &file, const QString &path, qint64 maximumSize) const
{
    file.setFileName(path);
    if (!file.exists())
        throw std::runtime_error("Unable to open file, file doesn't exist");
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Unable to open file");
    if (file.size() > qMin(maximumSize, qint64(INT_MAX) - 1))
        throwReadError();
    QByteArray bytes = file.readAll();
    // readAll() returns what it got even after an error, so only this test reveals a partial read.
    if (file.error() != QFileDevice::NoError)
        throwReadError();
    return bytes;
}

void InStream::throwTagMismatch(quint32 expectedCode) const
{
    throw std::runtime_error(QStringLiteral("Tag mismatch when trying to read opening tag %1")
                                 .arg(Archive::Registry::nameForCode(expectedCode))
                                 .toLatin1()
                                 .toStdString());
}

// Throws before counting, because readObjectAs() creates the guard that calls leaveObject() only
// after this returns. Depth 255 may still become 256; the next level is refused.
void InStream::enterObject()
{
    if (m_objectDepth >= MaximumObjectDepth)
        throwReadError();
    ++m_objectDepth;
}

void InStream::throwWrongType(quint32 code) const
{
    throw std::runtime_error(QStringLiteral("Wrong object type for id %1").arg(code).toLatin1().toStdString());
}
