/*
 * Scans the raw bytes of an INI file for stored values that must not be built, then cuts them out
 * or moves the file away. check reads the file into one buffer; damagedValues splits that into
 * logical lines, decodes the strings of each value and hands the serialised ones to
 * StoredVariantCheck. The ranges it records are offsets into that same buffer, which
 * rewriteWithout copies from, so the bytes must stay unchanged between the two steps. Without mend
 * the file on disk is left alone and the outcome alone tells of the damage.
 */
#include "settings/settingsfilecheck.h"

#include "settings/storedvariantcheck.h"

#include <QDebug>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r';
}

bool isSpecial(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '"' || ch == ';' || ch == '=' || ch == '\\';
}

// Offsets into the file's bytes. length leaves out the line end, and equals is the place of the
// first '=' outside quotes, or -1 when there is none.
struct Line
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

// One logical line from pos on, as Qt's INI reader takes it: leading blank lines and comments
// skipped, quotes and backslashes carrying it over line ends. False at the end of the text.
bool readLine(const QByteArray &data, int &pos, Line &line)
{
    const int size = data.size();
    bool quoted = false;
    line.equals = -1;
    line.start = pos;
    while (line.start < size && isSpace(data.at(line.start)))
        ++line.start;
    int i = line.start;
    while (i < size) {
        const char ch = data.at(i++);
        if (!isSpecial(ch))
            continue;
        if (ch == '=') {
            if (!quoted && line.equals == -1)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            // i is already past ch, so this holds when the line end is the first character. That
            // happens after a skipped comment, whose end has become the start; the start moves on
            // and the search continues.
            if (i == line.start + 1) {
                ++line.start;
            } else if (!quoted) {
                // Steps back so that the length leaves out the line end; the next call skips it as
                // leading white space.
                --i;
                break;
            }
        } else if (ch == '\\') {
            // The character after a backslash is taken unseen, so an escaped quote does not toggle
            // quoted. The inner test takes a two-character line end as one, or its second half
            // would end the line.
            if (i < size) {
                const char next = data.at(i++);
                if (i < size) {
                    const char after = data.at(i);
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (i == line.start + 1) { // a comment
            while (i < size && data.at(i) != '\n' && data.at(i) != '\r')
                ++i;
            // The line now starts at the end of the comment, so none of the comment's bytes count
            // towards the length.
            line.start = i;
        } else if (!quoted) {
            // An unquoted ';' further on ends the line: "a=1;note" gives "a=1", and the next call
            // starts at the ';' and skips "note" as a comment.
            --i;
            break;
        }
    }
    pos = i;
    line.length = i - line.start;
    // The length is zero just when the text ran out, since anything else that is not skipped adds
    // at least one byte.
    return line.length > 0;
}

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Only for naming the key in the log: "\" stands for "/", "%XX" and "%UXXXX" for a character.
QString unescapedKey(const QByteArray &data, int from, int to)
{
    QString key;
    for (int i = from; i < to; ++i) {
        const char ch = data.at(i);
        if (ch == '\\') {
            key += QLatin1Char('/');
            continue;
        }
        // "%U0041" has four digits starting two places after the '%', "%20" has two starting one
        // place after it. The first gives code 0x41, the letter A.
        const int digits = ch == '%' && i + 1 < to && data.at(i + 1) == 'U' ? 4 : 2;
        const int first = digits == 4 ? i + 2 : i + 1;
        // An escape that is cut off by the end of the key or holds a character that is no hex
        // digit leaves ok false, and the '%' is then kept as plain text.
        bool ok = ch == '%' && first + digits <= to;
        uint code = 0;
        for (int d = 0; ok && d < digits; ++d) {
            const int value = hexDigit(data.at(first + d));
            ok = value >= 0;
            code = code * 16 + uint(value);
        }
        if (ok) {
            key += QChar(ushort(code));
            // Stops on the last digit, because the loop's own increment steps past it.
            i = first + digits - 1;
        } else {
            key += QLatin1Char(ch);
        }
    }
    return key;
}

// The strings of a value, as Qt's INI reader unescapes it: quotes, backslash escapes, and commas
// outside quotes between the entries of a list.
QStringList unescapedValue(const QByteArray &data, int from, int to, bool utf8)
{
    QStringList parts;
    QString current;
    bool inQuotes = false;
    bool quoted = false;
    bool chopAtEnd = true;
    // The length of current that trimming must not cut into. Characters made by escapes lie below
    // it: for an "a", a \t escape and a trailing space, the limit is 2, so the space goes and the
    // tab stays.
    int chopLimit = 0;
    int i = from;
    const auto skipSpaces = [&] {
        while (i < to && (data.at(i) == ' ' || data.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    const auto chop = [&] {
        int n = current.size();
        while (n > chopLimit && (current.at(n - 1) == QLatin1Char(' ') || current.at(n - 1) == QLatin1Char('\t')))
            --n;
        current.truncate(n);
    };
    // The digits of an escape in the given base from i on; false when the value ends inside it.
    const auto escaped = [&](uint value, int base) {
        for (;;) {
            if (i >= to) {
                current += QChar(ushort(value));
                return false;
            }
            const int digit = hexDigit(data.at(i));
            if (digit < 0 || digit >= base) {
                // The first character outside the base ends the escape and is left for the main
                // loop. For "\x41," the value goes 0, 4, 65, giving A, and the comma then
                // separates entries. The cast keeps the low 16 bits of a longer number.
                current += QChar(ushort(value));
                chopLimit = current.size();
                return true;
            }
            value = value * uint(base) + uint(digit);
            ++i;
        }
    };
    static const char Simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                     {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    skipSpaces();
    while (i < to) {
        const char ch = data.at(i);
        if (ch == '\\') {
            // A lone backslash at the end adds nothing, but the blanks before it are kept, hence
            // no trimming.
            if (++i >= to) {
                chopAtEnd = false;
                break;
            }
            const char code = data.at(i++);
            const auto *simple = std::find_if(std::begin(Simple), std::end(Simple),
                                              [code](const char *pair) { return pair[0] == code; });
            if (simple != std::end(Simple)) {
                current += QLatin1Char((*simple)[1]);
                chopLimit = current.size();
            } else if (code == 'x') {
                if (i >= to) {
                    chopAtEnd = false;
                    break;
                }
                // "\x" without a digit after it adds nothing, and the next character is read as
                // ordinary text.
                if (hexDigit(data.at(i)) < 0) {
                    chopLimit = current.size();
                } else if (!escaped(0, 16)) {
                    chopAtEnd = false;
                    break;
                }
            } else if (code >= '0' && code <= '7') {
                if (!escaped(uint(code - '0'), 8)) {
                    chopAtEnd = false;
                    break;
                }
            } else {
                // Before a line end the backslash joins the two lines, a two-character line end
                // counting as one. Before an unknown character both are dropped. Either way the
                // blanks collected so far are protected from trimming.
                if ((code == '\n' || code == '\r') && i < to) {
                    const char next = data.at(i);
                    if ((next == '\n' || next == '\r') && next != code)
                        ++i;
                }
                chopLimit = current.size();
            }
        } else if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks between a closing quote and the next comma are not part of the entry.
            if (!inQuotes)
                skipSpaces();
        } else if (ch == ',' && !inQuotes) {
            // Quoted entries keep their blanks: a , "b ", c gives "a", "b " and "c". The flag is
            // cleared for the next entry, which may be unquoted.
            if (!quoted)
                chop();
            parts.append(current);
            current.clear();
            quoted = false;
            ++i;
            skipSpaces();
        } else {
            // Starting at i + 1 takes a comma inside quotes as text and makes sure the loop
            // advances. The run is decoded in one piece, so a UTF-8 character of several bytes is
            // not split.
            int j = i + 1;
            while (j < to && data.at(j) != '\\' && data.at(j) != '"' && data.at(j) != ',')
                ++j;
            current += utf8 ? QString::fromUtf8(data.constData() + i, j - i) : QString::fromLatin1(data.constData() + i, j - i);
            i = j;
        }
    }
    if (chopAtEnd && !quoted)
        chop();
    // The last entry has no comma after it. An empty value therefore still gives one empty string.
    parts.append(current);
    return parts;
}

QString valueProblem(const QString &text)
{
    // A text without the closing parenthesis is not in a serialised form and has nothing to walk.
    if (!text.endsWith(QLatin1Char(')')))
        return QString();
    // 9 and 10 are the lengths of the two prefixes. toLatin1 turns the characters back into the
    // stream's bytes, one for one. The two forms differ in stream version, which decides the field
    // sizes the walk expects.
    if (text.startsWith(QLatin1String("@Variant(")))
        return StoredVariantCheck::problem(text.mid(9).toLatin1(), QDataStream::Qt_4_0);
    if (text.startsWith(QLatin1String("@DateTime(")))
        return StoredVariantCheck::problem(text.mid(10).toLatin1(), QDataStream::Qt_5_6);
    return QString();
}

QString sectionName(const QByteArray &data, const Line &line)
{
    // The search may run on into later lines, so a bracket found past this line's end counts as
    // missing and the name is then the rest of the line.
    const int close = data.indexOf(']', line.start);
    const QByteArray name = (close == -1 || close >= line.start + line.length)
                                ? data.mid(line.start + 1, line.length - 1).trimmed()
                                : data.mid(line.start + 1, close - line.start - 1).trimmed();
    // The general section adds no prefix to its keys, while a section written "%General" becomes
    // "General/", so the two stay apart. Another name is unescaped: "[2.7.7]" gives "2.7.7/".
    if (qstricmp(name.constData(), "general") == 0)
        return QString();
    if (qstricmp(name.constData(), "%general") == 0)
        return QString::fromLatin1(name.constData() + 1) + QLatin1Char('/');
    return unescapedKey(name, 0, name.size()) + QLatin1Char('/');
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why the file cannot be read, or empty with its bytes in text; an absent file reads as empty.
QString readWhole(const QString &path, QByteArray &text)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        return errno == ENOENT ? QString() : errnoText(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a plain file");
    if (status.st_size > SettingsFileCheck::MaximumFileBytes)
        return QStringLiteral("it holds %1 bytes, more than the %2 a settings file may")
            .arg(qint64(status.st_size))
            .arg(SettingsFileCheck::MaximumFileBytes);
    // Not blocking, should the file have become a pipe since.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errnoText(errno);
    // Room for one byte above the limit: a file that has grown since stat fills it and is refused
    // below, without reading the rest.
    text.resize(int(SettingsFileCheck::MaximumFileBytes) + 1);
    int done = 0;
    for (;;) {
        const ssize_t n = ::read(fd, text.data() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            return errnoText(error);
        }
        done += int(n);
        if (n == 0 || done == text.size())
            break;
    }
    ::close(fd);
    if (done > SettingsFileCheck::MaximumFileBytes)
        return QStringLiteral("it holds more than the %1 bytes a settings file may").arg(SettingsFileCheck::MaximumFileBytes);
    text.resize(done);
    return QString();
}

// Moves the file to the first free name among ".damaged", ".damaged-2" and so on up to
// ".damaged-99", in the same folder. Returns the new path, or an empty string when the rename
// fails or the names are used up.
QString setAside(const QString &path)
{
    for (int n = 1; n < 100; ++n) {
        const QString target = path + (n == 1 ? QStringLiteral(".damaged") : QStringLiteral(".damaged-%1").arg(n));
        const QByteArray to = QFile::encodeName(target);
        struct stat status = {};
        // lstat sees a dangling symbolic link as a taken name, where stat would report it absent
        // and the rename would replace it.
        if (::lstat(to.constData(), &status) == 0)
            continue;
        if (::rename(QFile::encodeName(path).constData(), to.constData()) == 0)
            return target;
        qWarning().noquote() << QStringLiteral("Settings file %1 cannot be set aside: %2.").arg(path, errnoText(errno));
        return QString();
    }
    return QString();
}

// Copies what lies between the damaged ranges, which must be in ascending order and not overlap.
// With ranges of 5 bytes at 10 and at 30 in a text of 50, bytes 0-9, 15-29 and 35-49 remain, 40 in
// all. Line ends lie outside the ranges, so an empty line stays behind.
bool rewriteWithout(const QString &path, const QByteArray &text, const QVector<SettingsFileCheck::Damaged> &damaged)
{
    QByteArray kept;
    kept.reserve(text.size());
    int from = 0;
    for (const SettingsFileCheck::Damaged &value : damaged) {
        kept += text.mid(from, value.start - from);
        from = value.start + value.length;
    }
    kept += text.mid(from);
    // QSaveFile writes to a temporary file and replaces the real one at commit, so a failure at an
    // earlier step leaves the old contents in place.
    QSaveFile file(path);
    // The store holds credentials: owner-only, as it was made.
    return file.open(QIODevice::WriteOnly) && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
           && file.write(kept) == kept.size() && file.commit();
}

} // namespace

QVector<SettingsFileCheck::Damaged> SettingsFileCheck::damagedValues(const QByteArray &text)
{
    QVector<Damaged> damaged;
    // The byte order mark decides the decoding of the whole file, UTF-8 with it and Latin-1
    // without, and is stepped over so that it does not join the first key.
    const bool utf8 = text.startsWith("\xef\xbb\xbf");
    int pos = utf8 ? 3 : 0;
    QString section;
    Line line;
    while (readLine(text, pos, line)) {
        if (text.at(line.start) == '[') {
            section = sectionName(text, line);
            continue;
        }
        // A line without '=' carries no value to check and stays in the file.
        if (line.equals == -1)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (text.at(keyEnd - 1) == ' ' || text.at(keyEnd - 1) == '\t'))
            --keyEnd;
        for (const QString &part : unescapedValue(text, line.equals + 1, line.start + line.length, utf8)) {
            const QString problem = valueProblem(part);
            if (problem.isEmpty())
                continue;
            damaged.append({section + unescapedKey(text, line.start, keyEnd), problem, line.start, line.length});
            // One damaged entry condemns the whole line. Going on could record the same range
            // twice, which rewriteWithout does not allow for.
            break;
        }
    }
    return damaged;
}

SettingsFileCheck::Outcome SettingsFileCheck::check(const QString &path, bool mend)
{
    Outcome outcome;
    QByteArray text;
    const QString unreadable = readWhole(path, text);
    if (!unreadable.isEmpty()) {
        outcome.state = State::Unreadable;
        if (mend)
            outcome.keptAs = setAside(path);
        qWarning().noquote() << (outcome.keptAs.isEmpty()
                                     ? QStringLiteral("Settings file %1 cannot be read: %2.").arg(path, unreadable)
                                     : QStringLiteral("Settings file %1 cannot be read: %2; it is kept as %3 and the defaults are used.")
                                           .arg(path, unreadable, outcome.keptAs));
        return outcome;
    }
    const QVector<Damaged> damaged = damagedValues(text);
    // An absent or empty file ends here too, with the default state Sound.
    if (damaged.isEmpty())
        return outcome;
    for (const Damaged &value : damaged)
        qWarning().noquote() << QStringLiteral("Settings file %1: the value of %2 is damaged (%3); it takes its default.")
                                    .arg(path, value.key, value.problem);
    if (!mend) {
        outcome.state = State::Damaged;
        return outcome;
    }
    if (rewriteWithout(path, text, damaged)) {
        outcome.state = State::Mended;
        return outcome;
    }
    // The damaged file could not be replaced, so moving it away whole is tried instead, its sound
    // values included. The caller sees the same state as for a file that could not be read.
    outcome.state = State::Unreadable;
    outcome.keptAs = setAside(path);
    qWarning().noquote() << QStringLiteral("Settings file %1 cannot be rewritten without its damaged values; it is kept as %2.")
                                .arg(path, outcome.keptAs);
    return outcome;
}
