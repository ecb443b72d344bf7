/*
 * Decodes the whole file into one text in open() and then reads values from it with a single
 * cursor, m_position. A typed read checks the opening tag, scans the content and checks the
 * closing tag. m_tag and m_inTag carry a tag already begun or peeked from one step to the next;
 * once m_inTag is set, the cursor is past that tag's "<". Malformed content leaves through
 * throwReadError or throwTagMismatch, and the code after those calls relies on their not
 * returning.
 */
#include "streams/textinstream.h"

#include "streams/bytereader.h"
#include "streams/registry.h"
#include "streams/textoutstream.h"
#include "streams/textstreamnames.h"
#include "streams/version_exception.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextCodec>

#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {
// Marks an element without a type code, as readRaw uses. Such an element may not carry a code
// attribute, and a wrong name gives a plain read error instead of a tag mismatch.
constexpr quint32 NoCode = quint32(-1);
// The decoded text must fit in one QString (about 2^30 characters); a bigger file is refused
// before it is read rather than failing the allocation.
constexpr qint64 MaximumFileSize = qint64(INT_MAX) / 2 - 64;
const QString streamDataStart = QStringLiteral("<StreamData version=\"");

// Letters are accepted so that "1e-5", "nan" and "inf" stay whole. It also means "12abc" is taken
// as one token and refused by the conversion, rather than read as 12.
bool isNumberChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.');
}
} // namespace

TextInStream::TextInStream() = default;

TextInStream::~TextInStream()
{
    close();
}

void TextInStream::open(const QString &path, quint16 maximumVersion, QByteArray *header)
{
    const QByteArray bytes = openAndReadAll(m_file, path, MaximumFileSize);
    // A byte-order mark chooses UTF-16 or UTF-32; otherwise the text is UTF-8.
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, QTextCodec::codecForName("UTF-8"));
    m_text = codec->toUnicode(bytes);
    // A mark left in the text would stand before the declaration line and make the comparison
    // below fail.
    if (m_text.startsWith(QChar(0xFEFF)))
        m_text.remove(0, 1);
    m_position = 0;
    m_tag.clear();
    m_inTag = false;

    if (readLine() != TextOutStream::declarationLine())
        throw std::runtime_error("Error file not in valid format");
    QString line = readLine();
    // Runs at most once: one empty line after the declaration is skipped, a second is not.
    for (int lines = 2; line.isEmpty() && lines < 3; ++lines)
        line = readLine();
    QByteArray block;
    // Takes what stands between the prefix and the final two characters, the quote and ">": a line
    // ending in version="A%20B"> gives "A B". The size test matters because a length of -1 would
    // make mid() return everything to the end.
    if (line.startsWith(streamDataStart) && line.size() >= streamDataStart.size() + 2)
        block = QByteArray::fromPercentEncoding(line.mid(streamDataStart.size(), line.size() - streamDataStart.size() - 2).toLatin1());
    if (header)
        *header = block;

    const QString versionLine = readLine();
    // The version is the text between the first two quotes of the line, whatever stands before
    // them.
    const int first = versionLine.indexOf(QLatin1Char('"'));
    const int second = first < 0 ? -1 : versionLine.indexOf(QLatin1Char('"'), first + 1);
    if (second < 0)
        throw std::runtime_error("Error file version information not present");
    const quint16 fileVersion = versionLine.mid(first + 1, second - first - 1).toUShort();
    // Set before the limit is tested, so version() and the header block are already filled in when
    // a file that is too new throws.
    setVersion(fileVersion);
    if (fileVersion > maximumVersion)
        throw version_exception("File version too new", maximumVersion, fileVersion, block);
}

void TextInStream::close()
{
    m_text.clear();
    m_position = 0;
    m_tag.clear();
    m_inTag = false;
    m_file.close();
}

bool TextInStream::isValid() const
{
    // Looks at the file alone; a cursor at the end of the text does not make it false.
    return m_file.isOpen() && m_file.isReadable();
}

QString TextInStream::unescaped(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString result = text;
    result.replace(QLatin1String("&lt"), QLatin1String("<"));
    result.replace(QLatin1String("&gt"), QLatin1String(">"));
    result.replace(QLatin1String("&quot"), QLatin1String("\""));
    result.replace(QLatin1String("&apos"), QLatin1String("'"));
    // Must come last. The literal text "&lt" is stored as "&amplt", which the earlier replacements
    // leave alone and this one turns into "&lt". Done first, its result would then be turned into
    // "<".
    result.replace(QLatin1String("&amp"), QLatin1String("&"));
    return result;
}

// Used for the header lines. Accepts both line endings and a last line without one. At the end of
// the text it returns an empty line instead of failing, so open() reports a short file with its
// own messages.
QString TextInStream::readLine()
{
    int end = m_text.indexOf(QLatin1Char('\n'), m_position);
    const int next = end < 0 ? m_text.size() : end + 1;
    if (end < 0)
        end = m_text.size();
    QString line = m_text.mid(m_position, end - m_position);
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    m_position = next;
    return line;
}

QChar TextInStream::nextChar()
{
    // This is also what ends the loops in skipToTag() and scanTag() when the text stops in the
    // middle of a tag.
    if (m_position >= m_text.size())
        throwReadError();
    return m_text.at(m_position++);
}

// Drops whatever stands before the next "<", such as line breaks and indentation. If a "<" has
// been consumed already, it must not look for another, or it would skip the current tag.
void TextInStream::skipToTag()
{
    if (m_inTag)
        return;
    while (nextChar() != QLatin1Char('<')) {
    }
    m_inTag = true;
    m_tag = QStringLiteral("<");
}

// Collects the rest of the current tag, ">" included.
void TextInStream::scanTag()
{
    skipToTag();
    if (m_tag.isEmpty())
        m_tag = QStringLiteral("<");
    // Does nothing when the tag is already complete, so a peeked tag is used as it is. The first
    // ">" ends the tag, even inside an attribute value.
    while (!m_tag.endsWith(QLatin1Char('>')))
        m_tag += nextChar();
}

// Needs a complete tag. For <Name> and for <Name code="6"> the end is 5, so mid(1, 4) gives
// "Name"; a closing tag keeps its slash, as in "/Name".
QString TextInStream::tagName() const
{
    const int space = m_tag.indexOf(QLatin1Char(' '));
    const int end = space < 0 ? m_tag.size() - 1 : space;
    return m_tag.mid(1, end - 1);
}

QString TextInStream::tagAttribute(const QString &name) const
{
    const int space = m_tag.indexOf(QLatin1Char(' '));
    if (space < 0)
        return QString();
    // The leading space makes the whole attribute name match, so a search for "code" does not stop
    // at one that merely ends in "code".
    const QString pattern = QLatin1Char(' ') + name + QLatin1String("=\"");
    const int start = m_tag.indexOf(pattern, space);
    if (start < 0)
        return QString();
    const int valueStart = start + pattern.size();
    const int valueEnd = m_tag.indexOf(QLatin1Char('"'), valueStart);
    if (valueEnd < 0)
        return QString();
    return m_tag.mid(valueStart, valueEnd - valueStart);
}

quint16 TextInStream::peekTag()
{
    // A tag peeked before stays in the buffer until it is read.
    const bool peeked = m_inTag && m_tag.size() > 1 && m_tag.endsWith(QLatin1Char('>'));
    if (!peeked) {
        m_tag.clear();
        m_inTag = false;
        scanTag();
    }
    const QString name = tagName();
    quint32 code = Archive::Registry::codeForName(name);
    const QString attribute = tagAttribute(QStringLiteral("code"));
    // A code attribute settles which code is meant when several share a name. It is accepted only
    // if it is registered under this very name.
    if (!attribute.isEmpty()) {
        bool ok = false;
        const quint32 stated = attribute.toUInt(&ok);
        // The limit keeps the cast below from cutting the number: 65542 would otherwise come back
        // as 6.
        if (!ok || stated > 0xFFFF || !Archive::Registry::isRegistered(stated)
            || Archive::Registry::nameForCode(stated) != name)
            throwReadError();
        code = stated;
    }
    return quint16(code);
}

void TextInStream::readOpeningTag(quint32 code)
{
    readOpeningElement(TextStreamNames::elementName(code), code);
}

void TextInStream::readOpeningElement(const QString &name, quint32 code)
{
    scanTag();
    bool matches = tagName() == name;
    const QString stated = tagAttribute(QStringLiteral("code"));
    // The attribute is optional, but when present it must agree with the expected code, because
    // the name alone may stand for several.
    if (matches && !stated.isEmpty())
        matches = code != NoCode && stated == QString::number(code);
    if (!matches) {
        if (code == NoCode)
            throwReadError();
        throwTagMismatch(code);
    }
    // Kept before the tag buffer is cleared, because the QByteArray reader looks for its encoding
    // here. It holds until the next opening tag is read.
    m_lastAttributes = m_tag.mid(1 + name.size());
    m_tag.clear();
    m_inTag = false;
}

void TextInStream::readClosingTag(quint32 code)
{
    readClosingElement(TextStreamNames::elementName(code), code);
}

void TextInStream::readClosingElement(const QString &name, quint32 code)
{
    scanTag();
    // Compares everything between "<" and ">", so a closing tag with a space or an attribute is
    // refused.
    const bool matches = m_tag.midRef(1, m_tag.size() - 2) == QLatin1Char('/') + name;
    if (!matches) {
        if (code == NoCode)
            throwReadError();
        throwTagMismatch(code);
    }
    m_tag.clear();
    m_inTag = false;
}

// Expects the cursor right behind an opening tag. It consumes the "<" that ends the text and
// records that in m_inTag and m_tag, so the following readClosingElement() goes on from the slash.
QString TextInStream::readTextToTag()
{
    const int end = m_text.indexOf(QLatin1Char('<'), m_position);
    if (end < 0) {
        m_position = m_text.size();
        throwReadError();
    }
    const QString text = m_text.mid(m_position, end - m_position);
    m_position = end + 1;
    m_inTag = true;
    m_tag = QStringLiteral("<");
    return text;
}

void TextInStream::skipSpaces()
{
    while (m_position < m_text.size() && m_text.at(m_position).isSpace())
        ++m_position;
}

QString TextInStream::numberToken()
{
    skipSpaces();
    const int start = m_position;
    while (m_position < m_text.size() && isNumberChar(m_text.at(m_position)))
        ++m_position;
    // A number that runs to the end of the text is refused as well, since at least a closing tag
    // has to follow it.
    if (m_position >= m_text.size() || m_position == start)
        throwReadError();
    return m_text.mid(start, m_position - start);
}

// The mask cuts to the wanted width: with 0xFF, "300" gives 44 and "-1" gives 255.
quint64 TextInStream::readUnsigned(quint64 mask)
{
    const QString token = numberToken();
    bool ok = false;
    quint64 value = token.toULongLong(&ok, 10);
    if (!ok) {
        // A negative text keeps its low bits, as the number's own width would.
        value = quint64(token.toLongLong(&ok, 10));
        if (!ok)
            throwReadError();
    }
    return value & mask;
}

qint64 TextInStream::readSigned()
{
    const QString token = numberToken();
    bool ok = false;
    qint64 value = token.toLongLong(&ok, 10);
    // The counterpart for values written as unsigned: "18446744073709551615" does not fit qint64,
    // is read as unsigned and becomes -1.
    if (!ok) {
        value = qint64(token.toULongLong(&ok, 10));
        if (!ok)
            throwReadError();
    }
    return value;
}

double TextInStream::readReal()
{
    const QString token = numberToken();
    const QString lower = token.toLower();
    // These words are matched here, in either case, so only ordinary numbers reach the conversion
    // below.
    if (lower == QLatin1String("nan") || lower == QLatin1String("+nan") || lower == QLatin1String("-nan"))
        return std::numeric_limits<double>::quiet_NaN();
    if (lower == QLatin1String("inf") || lower == QLatin1String("+inf"))
        return std::numeric_limits<double>::infinity();
    if (lower == QLatin1String("-inf"))
        return -std::numeric_limits<double>::infinity();
    bool ok = false;
    // The C locale keeps the decimal point a point, whatever the user's settings are.
    const double value = QLocale::c().toDouble(token, &ok);
    if (!ok)
        throwReadError();
    return value;
}

// readText may stop before the "<" of the closing tag or consume it and set m_inTag;
// readClosingTag() copes with both. Anything left between the content and the closing tag is
// skipped.
template <typename Reader>
void TextInStream::readValue(quint32 code, Reader &&readText)
{
    readOpeningTag(code);
    readText();
    readClosingTag(code);
}

// The conversion to T keeps the low bits of a number that is too large: "70000" read as quint16
// gives 4464.
template <typename T>
T TextInStream::readIntegerValue(quint32 code)
{
    T value = 0;
    readValue(code, [&] {
        if constexpr (std::is_signed_v<T>)
            value = T(readSigned());
        else
            value = T(readUnsigned(std::numeric_limits<quint64>::max()));
    });
    return value;
}

InStream &TextInStream::operator>>(QStringList &value)
{
    readOpeningTag(TextStreamNames::QStringListCode);
    skipSpaces();
    // Looks ahead without moving the cursor, so the closing tag is still there to be read. value
    // keeps what it held.
    if (m_text.midRef(m_position, 2) == QLatin1String("</")) {
        // Older files store no content for a string list.
        readClosingTag(TextStreamNames::QStringListCode);
        return *this;
    }
    quint32 count = 0;
    *this >> count;
    checkCount(count);
    // Filled apart and assigned after the closing tag, so a failure part of the way leaves value
    // unchanged.
    QStringList list;
    list.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        *this >> text;
        list.append(text);
    }
    readClosingTag(TextStreamNames::QStringListCode);
    value = list;
    return *this;
}

InStream &TextInStream::operator>>(QVariant &value)
{
    QString text;
    // Trimmed because line breaks or spaces around the text would make the strict base64 decoding
    // fail.
    readValue(TextStreamNames::QVariantCode, [&] { text = readTextToTag().trimmed(); });
    if (text.isEmpty())
        return *this; // older files store no content for a variant
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throwReadError();
    const QByteArray &bytes = *decoded;
    ByteReader reader(bytes.constData(), bytes.size());
    QVariant variant = reader.readVariant();
    // Tested before the general check so that this status gets its own message.
    if (reader.status() == ByteReader::Status::UnwritableValue)
        throw std::runtime_error("Error file not in valid format");
    // The bytes must hold one variant and nothing more; a remainder counts as damage.
    if (!reader.isOk() || !reader.atEnd())
        throwReadError();
    value = variant;
    return *this;
}

// Two numbers with one character between them, which nextChar() skips without checking. It must
// not be one that isNumberChar() accepts, or the first number would swallow it. Spaces after it do
// no harm. QSize, QPointF and QPoint are read the same way.
InStream &TextInStream::operator>>(QSizeF &value)
{
    readValue(TextStreamNames::QSizeFCode, [&] {
        const double width = readReal();
        nextChar();
        const double height = readReal();
        value = QSizeF(width, height);
    });
    return *this;
}

InStream &TextInStream::operator>>(QSize &value)
{
    readValue(TextStreamNames::QSizeCode, [&] {
        const qint32 width = qint32(readSigned());
        nextChar();
        const qint32 height = qint32(readSigned());
        value = QSize(width, height);
    });
    return *this;
}

InStream &TextInStream::operator>>(QRect &value)
{
    readValue(TextStreamNames::QRectCode, [&] {
        qint64 parts[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                nextChar();
            parts[i] = readSigned();
        }
        // The far corner wraps as the 32-bit corners it was written from did; QRect's own
        // constructor would overflow.
        const auto corner = [](qint64 start, qint64 length) {
            // The far corner is start + length - 1, so x = 10 with width 5 gives 14. The sum is
            // unsigned because signed overflow is undefined: start 2147483647 with length 2 wraps
            // to -2147483648.
            return qint32(quint32(quint64(start) + quint64(length) - 1));
        };
        value = QRect(QPoint(qint32(parts[0]), qint32(parts[1])),
                      QPoint(corner(qint32(parts[0]), parts[2]), corner(qint32(parts[1]), parts[3])));
    });
    return *this;
}

InStream &TextInStream::operator>>(QTime &value)
{
    readValue(TextStreamNames::QTimeCode, [&] { value = TextStreamNames::timeFromText(readTextToTag()); });
    return *this;
}

InStream &TextInStream::operator>>(QDate &value)
{
    readOpeningTag(TextStreamNames::QDateCode);
    value = TextStreamNames::dateFromText(readTextToTag());
    readClosingTag(TextStreamNames::QDateTimeCode);
    return *this;
}

InStream &TextInStream::operator>>(QDateTime &value)
{
    readValue(TextStreamNames::QDateTimeCode, [&] { value = TextStreamNames::dateTimeFromText(readTextToTag()); });
    return *this;
}

InStream &TextInStream::operator>>(QUuid &value)
{
    // Text that is not a UUID gives a null QUuid, not an error.
    readValue(TextStreamNames::QUuidCode, [&] { value = QUuid(readTextToTag()); });
    return *this;
}

InStream &TextInStream::operator>>(QByteArray &value)
{
    readValue(TextStreamNames::QByteArrayCode, [&] {
        // The opening tag decides the form: base64 if it says so, otherwise the UTF-8 bytes of the
        // text.
        const bool base64 = m_lastAttributes.contains(QLatin1String("encoding=\"base64\""));
        const QString text = readTextToTag();
        if (!base64) {
            value = text.toUtf8();
            return;
        }
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throwReadError();
        value = *decoded;
    });
    return *this;
}

InStream &TextInStream::operator>>(QPointF &value)
{
    readValue(TextStreamNames::QPointFCode, [&] {
        const double x = readReal();
        nextChar();
        const double y = readReal();
        value = QPointF(x, y);
    });
    return *this;
}

InStream &TextInStream::operator>>(QPoint &value)
{
    readValue(TextStreamNames::QPointCode, [&] {
        const qint32 x = qint32(readSigned());
        nextChar();
        const qint32 y = qint32(readSigned());
        value = QPoint(x, y);
    });
    return *this;
}

InStream &TextInStream::operator>>(QString &value)
{
    readValue(TextStreamNames::StringCode, [&] { value = unescaped(readTextToTag()); });
    return *this;
}

InStream &TextInStream::operator>>(bool &value)
{
    readValue(TextStreamNames::BoolCode, [&] {
        const QChar c = nextChar();
        value = c == QLatin1Char('1');
        // An empty element: the character just taken was the "<" of the closing tag. Recording it
        // lets readClosingTag() go on from there, where it would otherwise search for the next
        // tag. The value is then false, as for any character but "1".
        if (c == QLatin1Char('<')) {
            m_inTag = true;
            m_tag = QStringLiteral("<");
        }
    });
    return *this;
}

InStream &TextInStream::operator>>(double &value)
{
    readValue(TextStreamNames::DoubleCode, [&] { value = readReal(); });
    return *this;
}

InStream &TextInStream::operator>>(float &value)
{
    readValue(TextStreamNames::FloatCode, [&] { value = float(readReal()); });
    return *this;
}

InStream &TextInStream::operator>>(quint8 &value)
{
    readValue(TextStreamNames::UInt8Code, [&] { value = quint8(readUnsigned(0xFF)); });
    return *this;
}

InStream &TextInStream::operator>>(quint16 &value)
{
    value = readIntegerValue<quint16>(TextStreamNames::UInt16Code);
    return *this;
}

InStream &TextInStream::operator>>(quint32 &value)
{
    value = readIntegerValue<quint32>(TextStreamNames::UInt32Code);
    return *this;
}

InStream &TextInStream::operator>>(quint64 &value)
{
    value = readIntegerValue<quint64>(TextStreamNames::UInt64Code);
    return *this;
}

InStream &TextInStream::operator>>(qint8 &value)
{
    // Goes through the unsigned byte, so "200" and "-56" both give -56.
    readValue(TextStreamNames::Int8Code, [&] { value = qint8(quint8(readUnsigned(0xFF))); });
    return *this;
}

InStream &TextInStream::operator>>(qint16 &value)
{
    value = readIntegerValue<qint16>(TextStreamNames::Int16Code);
    return *this;
}

InStream &TextInStream::operator>>(qint32 &value)
{
    value = readIntegerValue<qint32>(TextStreamNames::Int32Code);
    return *this;
}

InStream &TextInStream::operator>>(qint64 &value)
{
    value = readIntegerValue<qint64>(TextStreamNames::Int64Code);
    return *this;
}

qint64 TextInStream::readRaw(char *data, qint64 length)
{
    // A length of zero reads no element at all, so the writer must not have stored one either.
    if (length <= 0)
        return 0;
    // Each byte takes two hex digits; the check comes before any text is copied.
    checkCount(quint64(length) * 2);
    readOpeningElement(TextStreamNames::rawElementName(), NoCode);
    const QByteArray hex = readTextToTag().toLatin1();
    readClosingElement(TextStreamNames::rawElementName(), NoCode);
    static const QRegularExpression hexDigits(QStringLiteral("^[0-9a-fA-F]*$"));
    // Both tests are needed: three bytes require exactly six characters, and fromHex() skips
    // characters that are not hex digits, which would leave fewer bytes than memcpy takes.
    if (hex.size() != length * 2 || !hexDigits.match(QString::fromLatin1(hex)).hasMatch())
        throwReadError();
    const QByteArray bytes = QByteArray::fromHex(hex);
    std::memcpy(data, bytes.constData(), size_t(length));
    return length;
}

qint64 TextInStream::bytesAvailable() const
{
    // Counts characters of the decoded text, not bytes of the file. A tag held in m_tag already
    // counts as read.
    return m_text.size() - m_position;
}
