#pragma once

// Writing imported records in the layouts of older format versions and reading them back
// through the record classes, and round trips of the current layout in both stream forms.

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"

#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace OldStreams {

constexpr quint16 Current = 275;
constexpr quint32 Sentinel = 0xC0FFEE;

using Fields = std::function<void(OutStream &)>;

// Writes the fields between the record's tags at the version, then a sentinel, and reads the
// record back with slot 0 holding objectId. Throws std::logic_error when the record read more or
// less than was written; the stream's own errors pass.
template <typename T>
std::unique_ptr<T> readAt(quint16 version, const Fields &fields, quint32 objectId = 0)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.tolm"));
    {
        BinaryOutStream out(version);
        out.open(path);
        out.writeOpeningTag(T::TypeCode, true);
        fields(out);
        out.writeClosingTag(T::TypeCode);
        out << Sentinel;
        out.close();
    }
    BinaryInStream in;
    in.open(path, Current);
    in.setContextValue(0, objectId);
    std::unique_ptr<T> record = in.readObjectAs<T>();
    quint32 after = 0;
    in >> after;
    if (after != Sentinel)
        throw std::logic_error("the record did not read what was written");
    return record;
}

// Reads a value the way readAt() does, through a reader function instead of the object reader.
template <typename Read>
void readValueAt(quint16 version, const Fields &fields, Read &&read, quint32 objectId = 0)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("value.tolm"));
    {
        BinaryOutStream out(version);
        out.open(path);
        fields(out);
        out << Sentinel;
        out.close();
    }
    BinaryInStream in;
    in.open(path, Current);
    in.setContextValue(0, objectId);
    read(in);
    quint32 after = 0;
    in >> after;
    if (after != Sentinel)
        throw std::logic_error("the value did not read what was written");
}

// Reads back what writtenBytes() gave, the way readValueAt() does, at the current version.
template <typename Read>
void readBytes(const QByteArray &bytes, Read &&read)
{
    readValueAt(
        Current, [&](OutStream &out) { out.writeRaw(bytes.constData(), bytes.size()); }, std::forward<Read>(read));
}

// Writes the object at the current version in the binary or the text form and reads it back.
template <typename T>
std::unique_ptr<T> roundTrip(T &object, bool binary, quint32 objectId = 0)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(binary ? QStringLiteral("a.tolm") : QStringLiteral("a.tolmt"));
    const auto write = [&](OutStream &out) {
        out.writeObject(&object);
        out << Sentinel;
    };
    std::unique_ptr<T> loaded;
    const auto read = [&](InStream &in) {
        in.setContextValue(0, objectId);
        loaded = in.readObjectAs<T>();
        quint32 after = 0;
        in >> after;
        if (after != Sentinel)
            throw std::logic_error("the record did not read what it wrote");
    };
    if (binary) {
        BinaryOutStream out(Current);
        out.open(path);
        write(out);
        out.close();
        BinaryInStream in;
        in.open(path, Current);
        read(in);
    } else {
        TextOutStream out(Current);
        out.open(path);
        write(out);
        out.close();
        TextInStream in;
        in.open(path, Current);
        read(in);
    }
    return loaded;
}

// The bytes write(out) puts into a binary stream file after its header.
template <typename Write>
QByteArray writtenBytes(Write &&write)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("w.tolm"));
    const QString empty = dir.filePath(QStringLiteral("e.tolm"));
    for (const QString &file : {path, empty}) {
        BinaryOutStream out(Current);
        out.open(file);
        if (file == path)
            write(out);
        out.close();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().mid(int(QFileInfo(empty).size()));
}

// An empty container of the code (vector, list, map, set): its tags and a count of 0.
inline void writeEmptyContainer(OutStream &out, quint32 code)
{
    out.writeOpeningTag(code, true);
    out << quint32(0);
    out.writeClosingTag(code);
}

// The text of the stream error that f throws; empty when it throws none.
template <typename F>
QString streamError(F &&f)
{
    try {
        f();
    } catch (const std::runtime_error &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

// The two stream forms as a data column.
inline void addFormRows()
{
    QTest::addColumn<bool>("binary");
    QTest::newRow("binary") << true;
    QTest::newRow("text") << false;
}

} // namespace OldStreams
