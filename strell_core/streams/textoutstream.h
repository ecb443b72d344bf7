#pragma once

#include "streams/outstream.h"

#include <QFile>
#include <QTextStream>
#include <QVector>

// The text form of OutStream: an XML-like, indented rendering of the same tags and values as the
// binary form, for reading by eye. Every tag is an element named after the registered name of its
// code; every single value sits in an element named after its type, on one line. The file is
// UTF-8 without byte-order mark, lines end with a line feed.
//
// Where the plain text form would lose a value, an attribute marks a fuller form that TextInStream
// reads back: the code of a name that several codes share (code="351"), and byte arrays that are
// not plain UTF-8 text (encoding="base64"). Variants and string lists carry their content.
class TextOutStream final : public OutStream
{
public:
    explicit TextOutStream(quint16 version);
    ~TextOutStream() override;

    // Creates or truncates the file and writes the header lines. Throws "Unable to open file".
    void open(const QString &path, const QByteArray &header = QByteArray());
    // Writes the last line and closes the file; a failed write throws "Error writing to file".
    void close();

    using OutStream::operator<<;

    bool isValid() const override;
    OutStream &operator<<(const QStringList &value) override;
    OutStream &operator<<(const QVariant &value) override;
    OutStream &operator<<(const QSizeF &value) override;
    OutStream &operator<<(const QSize &value) override;
    OutStream &operator<<(const QRect &value) override;
    OutStream &operator<<(const QTime &value) override;
    OutStream &operator<<(const QDate &value) override;
    OutStream &operator<<(const QDateTime &value) override;
    OutStream &operator<<(const QUuid &value) override;
    OutStream &operator<<(const QByteArray &value) override;
    OutStream &operator<<(const QPointF &value) override;
    OutStream &operator<<(const QPoint &value) override;
    OutStream &operator<<(const QString &value) override;
    OutStream &operator<<(const bool &value) override;
    OutStream &operator<<(const double &value) override;
    OutStream &operator<<(const float &value) override;
    OutStream &operator<<(const quint8 &value) override;
    OutStream &operator<<(const quint16 &value) override;
    OutStream &operator<<(const quint32 &value) override;
    OutStream &operator<<(const quint64 &value) override;
    OutStream &operator<<(const qint8 &value) override;
    OutStream &operator<<(const qint16 &value) override;
    OutStream &operator<<(const qint32 &value) override;
    OutStream &operator<<(const qint64 &value) override;
    void writeOpeningTag(quint32 code, bool hasChildren) override;
    void writeClosingTag(quint32 code) override;
    qint64 writeRaw(const char *data, qint64 length) override;

    // The declaration line that opens every text stream file.
    static QString declarationLine();
    // "&" "<" ">" "\"" "'" as "&amp" "&lt" "&gt" "&quot" "&apos" (without semicolons).
    static QString escaped(const QString &text);

private:
    void openElement(const QString &name, const QString &attributes, bool hasChildren);
    void closeElement(const QString &name);
    template <typename T>
    OutStream &writeNumber(quint32 code, T value);
    template <typename Writer>
    OutStream &writeValue(quint32 code, Writer &&writeText);
    void indent(int depth);

    QFile m_file;
    QTextStream m_text;
    int m_depth = 0;
    QVector<int> m_openDepths;
};
