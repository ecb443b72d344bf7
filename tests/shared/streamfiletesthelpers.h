#pragma once

// Writing an archive stream file and reading it back, in either form, for tests of stored values.

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/productconstants.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace StreamFileTest {

// The version the round trips write and the newest the readers take.
constexpr quint16 Version = Archive::currentFormatVersion;

struct BinaryForm
{
    using Out = BinaryOutStream;
    using In = BinaryInStream;
};

struct TextForm
{
    using Out = TextOutStream;
    using In = TextInStream;
};

// Writes a stream file of the form at path with write(out), closes it, then opens it again and
// hands the reading stream, of the form's own type, to read(in).
template <typename Form, typename Write, typename Read>
void writeThenRead(const QString &path, Write &&write, Read &&read, const QByteArray &header = QByteArray())
{
    {
        typename Form::Out out(Version);
        out.open(path, header);
        write(out);
        out.close();
    }
    typename Form::In in;
    in.open(path, Version);
    read(in);
}

// writeThenRead in the text form when text is set, else in the binary form; read gets an InStream.
template <typename Write, typename Read>
void writeThenReadIn(bool text, const QString &path, Write &&write, Read &&read)
{
    if (text)
        writeThenRead<TextForm>(path, write, [&](InStream &in) { read(in); });
    else
        writeThenRead<BinaryForm>(path, write, [&](InStream &in) { read(in); });
}

// Writes one stored object of class T in the binary form at version, field by field: its opening
// tag, fields(out), its closing tag and a sentinel; then reads it back as a T. Null when the
// reader stopped anywhere but at the sentinel; a reader's exception passes through.
template <typename T, typename Fields>
std::unique_ptr<T> readWrittenObject(const QString &path, quint16 version, Fields &&fields, quint32 code = T::TypeCode)
{
    constexpr quint32 Sentinel = 0xC0FFEE;
    {
        BinaryOutStream out(version);
        out.open(path);
        out.writeOpeningTag(code, true);
        fields(static_cast<OutStream &>(out));
        out.writeClosingTag(code);
        out << Sentinel;
        out.close();
    }
    BinaryInStream in;
    in.open(path, Version);
    std::unique_ptr<T> object = in.template readObjectAs<T>();
    quint32 after = 0;
    in >> after;
    return after == Sentinel ? std::move(object) : nullptr;
}

} // namespace StreamFileTest
