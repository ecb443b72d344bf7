/*
 * Renders values as nested, indented text elements in a file. Tag and value calls end in
 * openElement and closeElement, which share a depth counter and a stack of the depths whose
 * elements hold children. Element names and the texts of dates and times come from
 * TextStreamNames; all output passes through one QTextStream on top of one QFile. open comes
 * before any value, since it attaches the stream and sets the starting depth, and close reports
 * failed writes.
 */
#include "streams/textoutstream.h"

#include "streams/registry.h"
#include "streams/textstreamnames.h"
#include "utils/debugoutput.h"

#include <QDataStream>
#include <QLocale>

#include <stdexcept>

TextOutStream::TextOutStream(quint16 version)
    : OutStream(version)
{
}

// An exception leaving a destructor would end the process, so a failed write is only logged here.
// Callers that must know about it call close() themselves first.
TextOutStream::~TextOutStream()
{
    try {
        close();
    } catch (const std::exception &error) {
        debugPrint("TextOutStream: %s when closed by its destructor\n", error.what());
    }
}

QString TextOutStream::declarationLine()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\" ?>");
}

QString TextOutStream::escaped(const QString &text)
{
    QString result = text;
    // The ampersand goes first. Replaced later, it would also hit the ampersands that the other
    // replacements insert. Example: "a<b&c" becomes "a&ltb&ampc".
    result.replace(QLatin1Char('&'), QLatin1String("&amp"));
    result.replace(QLatin1Char('<'), QLatin1String("&lt"));
    result.replace(QLatin1Char('>'), QLatin1String("&gt"));
    result.replace(QLatin1Char('"'), QLatin1String("&quot"));
    result.replace(QLatin1Char('\''), QLatin1String("&apos"));
    return result;
}

void TextOutStream::open(const QString &path, const QByteArray &header)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Unable to open file");
    m_text.setDevice(&m_file);
    m_text.setCodec("UTF-8");
    m_text.setGenerateByteOrderMark(false);
    // Percent encoding keeps quotes and angle brackets of the header out of the attribute: "1 b"
    // becomes "1%20b". An empty header leaves the attribute empty.
    m_text << declarationLine() << '\n'
           << '\n'
           << "<StreamData version=\"" << QString::fromLatin1(header.toPercentEncoding()) << "\">\n"
           << "<ArchiveStream version=\"" << version() << "\">\n";
    // Elements start one level inside ArchiveStream; both resets drop what an earlier file left
    // behind.
    m_depth = 1;
    m_openDepths.clear();
}

void TextOutStream::close()
{
    // A repeated call does nothing, so the destructor has no work after an explicit close, even
    // one that threw.
    if (!m_file.isOpen())
        return;
    m_text << "</ArchiveStream>\n";
    m_depth = 0;
    // QTextStream hands its buffer to the file here, and the file flushes its own below. The
    // status is read in between, before detaching, so that it covers the last line too.
    m_text.flush();
    bool failed = m_text.status() != QTextStream::Ok;
    m_text.setDevice(nullptr);
    if (!m_file.flush()) {
        debugPrint("TextOutStream file flush failed\n");
        failed = true;
    }
    // Errors are collected instead of thrown at once, so the file gets closed first. Closing can
    // fail as well, hence the check after it.
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        failed = true;
    if (failed)
        throw std::runtime_error("Error writing to file");
}

bool TextOutStream::isValid() const
{
    return m_file.isOpen() && m_file.isWritable();
}

void TextOutStream::indent(int depth)
{
    for (int i = 0; i < depth; ++i)
        m_text << "    ";
}

void TextOutStream::openElement(const QString &name, const QString &attributes, bool hasChildren)
{
    indent(m_depth);
    m_text << '<' << name << attributes << '>';
    if (hasChildren) {
        m_text << '\n';
        m_openDepths.append(m_depth);
    }
    ++m_depth;
}

// Indents only if the top of m_openDepths equals the restored depth, which marks an element with
// children. Example: a parent at depth 1 pushes 1 and moves to 2; its value goes to 3 and back to
// 2, finds 1 on top and closes on its own line; the parent's close returns to 1, matches, indents
// and pops.
void TextOutStream::closeElement(const QString &name)
{
    --m_depth;
    if (!m_openDepths.isEmpty() && m_openDepths.last() == m_depth) {
        indent(m_depth);
        m_openDepths.removeLast();
    }
    m_text << "</" << name << ">\n";
}

void TextOutStream::writeOpeningTag(quint32 code, bool hasChildren)
{
    // Name and attribute are both looked up before anything is written, so an unregistered code
    // throws without leaving half a tag.
    openElement(TextStreamNames::elementName(code), TextStreamNames::codeAttribute(code), hasChildren);
}

void TextOutStream::writeClosingTag(quint32 code)
{
    closeElement(TextStreamNames::elementName(code));
}

template <typename Writer>
OutStream &TextOutStream::writeValue(quint32 code, Writer &&writeText)
{
    writeOpeningTag(code, false);
    writeText();
    writeClosingTag(code);
    return *this;
}

template <typename T>
OutStream &TextOutStream::writeNumber(quint32 code, T value)
{
    return writeValue(code, [&] { m_text << value; });
}

// The count comes first as an element of its own, then one element per string: two strings give
// three children, an empty list just the count 0.
OutStream &TextOutStream::operator<<(const QStringList &value)
{
    writeOpeningTag(TextStreamNames::QStringListCode, true);
    *this << quint32(value.size());
    for (const QString &text : value)
        *this << text;
    writeClosingTag(TextStreamNames::QStringListCode);
    return *this;
}

OutStream &TextOutStream::operator<<(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The fixed version keeps the byte layout independent of the Qt version in use; a reader has
    // to set the same one. Base64 then yields characters that need no escaping.
    stream.setVersion(QDataStream::Qt_5_4);
    stream << value;
    return writeValue(TextStreamNames::QVariantCode, [&] { m_text << QString::fromLatin1(bytes.toBase64()); });
}

OutStream &TextOutStream::operator<<(const QSizeF &value)
{
    return writeValue(TextStreamNames::QSizeFCode, [&] { m_text << value.width() << ',' << value.height(); });
}

OutStream &TextOutStream::operator<<(const QSize &value)
{
    return writeValue(TextStreamNames::QSizeCode, [&] { m_text << value.width() << ',' << value.height(); });
}

// Written as left, top, width, height. right() and bottom() still belong to the rectangle, hence
// the + 1: left 10 and right 19 give width 10.
OutStream &TextOutStream::operator<<(const QRect &value)
{
    return writeValue(TextStreamNames::QRectCode, [&] {
        // QRect's own width() and height() overflow for corners that a binary stream may hold.
        m_text << value.left() << ',' << value.top() << ',' << qint64(value.right()) - value.left() + 1 << ','
               << qint64(value.bottom()) - value.top() + 1;
    });
}

OutStream &TextOutStream::operator<<(const QTime &value)
{
    return writeValue(TextStreamNames::QTimeCode, [&] { m_text << TextStreamNames::timeText(value); });
}

// Uses openElement and closeElement directly, as writeValue puts one name in both tags. The depth
// count ignores names, so nesting still holds.
OutStream &TextOutStream::operator<<(const QDate &value)
{
    // A date element closes with the date-time name; readers expect exactly that.
    openElement(TextStreamNames::elementName(TextStreamNames::QDateCode), QString(), false);
    m_text << TextStreamNames::dateText(value);
    closeElement(TextStreamNames::elementName(TextStreamNames::QDateTimeCode));
    return *this;
}

OutStream &TextOutStream::operator<<(const QDateTime &value)
{
    return writeValue(TextStreamNames::QDateTimeCode, [&] { m_text << TextStreamNames::dateTimeText(value); });
}

OutStream &TextOutStream::operator<<(const QUuid &value)
{
    return writeValue(TextStreamNames::QUuidCode, [&] { m_text << value.toString(); });
}

OutStream &TextOutStream::operator<<(const QByteArray &value)
{
    const QString name = TextStreamNames::elementName(TextStreamNames::QByteArrayCode);
    // Plain text goes out without escaped(), so an ampersand stays as it is. Null and empty arrays
    // both give an empty element.
    if (TextStreamNames::isPlainText(value)) {
        openElement(name, QString(), false);
        m_text << QString::fromUtf8(value);
    } else {
        openElement(name, QStringLiteral(" encoding=\"base64\""), false);
        m_text << QString::fromLatin1(value.toBase64());
    }
    closeElement(name);
    return *this;
}

OutStream &TextOutStream::operator<<(const QPointF &value)
{
    return writeValue(TextStreamNames::QPointFCode, [&] { m_text << value.x() << ',' << value.y(); });
}

OutStream &TextOutStream::operator<<(const QPoint &value)
{
    return writeValue(TextStreamNames::QPointCode, [&] { m_text << value.x() << ',' << value.y(); });
}

OutStream &TextOutStream::operator<<(const QString &value)
{
    return writeValue(TextStreamNames::StringCode, [&] { m_text << escaped(value); });
}

OutStream &TextOutStream::operator<<(const bool &value)
{
    return writeValue(TextStreamNames::BoolCode, [&] { m_text << (value ? '1' : '0'); });
}

OutStream &TextOutStream::operator<<(const double &value)
{
    return writeNumber(TextStreamNames::DoubleCode, value);
}

OutStream &TextOutStream::operator<<(const float &value)
{
    return writeNumber(TextStreamNames::FloatCode, value);
}

OutStream &TextOutStream::operator<<(const quint8 &value)
{
    // The cast selects a number overload: 65 is written as the digits 65, not as the letter A.
    return writeNumber(TextStreamNames::UInt8Code, uint(value));
}

OutStream &TextOutStream::operator<<(const quint16 &value)
{
    return writeNumber(TextStreamNames::UInt16Code, value);
}

OutStream &TextOutStream::operator<<(const quint32 &value)
{
    return writeNumber(TextStreamNames::UInt32Code, value);
}

OutStream &TextOutStream::operator<<(const quint64 &value)
{
    return writeNumber(TextStreamNames::UInt64Code, qulonglong(value));
}

OutStream &TextOutStream::operator<<(const qint8 &value)
{
    return writeNumber(TextStreamNames::Int8Code, int(value));
}

OutStream &TextOutStream::operator<<(const qint16 &value)
{
    return writeNumber(TextStreamNames::Int16Code, value);
}

OutStream &TextOutStream::operator<<(const qint32 &value)
{
    return writeNumber(TextStreamNames::Int32Code, value);
}

OutStream &TextOutStream::operator<<(const qint64 &value)
{
    return writeNumber(TextStreamNames::Int64Code, qlonglong(value));
}

qint64 TextOutStream::writeRaw(const char *data, qint64 length)
{
    if (length <= 0)
        return 0;
    // fromRawData borrows the caller's bytes without a copy, which is enough because toHex builds
    // its own text at once. Bytes 0A FF become "0aff".
    const QByteArray hex = QByteArray::fromRawData(data, int(length)).toHex();
    openElement(TextStreamNames::rawElementName(), QString(), false);
    m_text << QString::fromLatin1(hex);
    closeElement(TextStreamNames::rawElementName());
    return length;
}
