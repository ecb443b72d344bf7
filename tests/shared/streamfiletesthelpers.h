#pragma once

// Writing an archive stream file and reading it back, in either form, for tests of stored values.

#include "streams/binaryinstream.h"
#include "streams/binaryoutstream.h"
#include "streams/textinstream.h"
#include "streams/textoutstream.h"

#include <QByteArray>
#include <QString>

namespace StreamFileTest {

constexpr quint16 Version = 275;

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

} // namespace StreamFileTest
