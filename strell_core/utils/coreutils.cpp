/*
 * Holds the natural name order, a divisor function and a file name filter, which are independent
 * of each other. For the order, naturalLessThan cuts both strings into tokens and lets the first
 * unequal pair decide, so "a2" sorts before "a10".
 */
#include "utils/coreutils.h"

#include <QRegularExpression>
#include <QStringRef>

#include <vector>

namespace {

// The first character is enough, since tokenize never mixes digits and other characters in one
// token.
bool isDigitRun(const QStringRef &token)
{
    return !token.isEmpty() && token.at(0) >= QLatin1Char('0') && token.at(0) <= QLatin1Char('9');
}

// Tokens are maximal runs of ASCII digits or of non-digits.
std::vector<QStringRef> tokenize(const QString &text)
{
    std::vector<QStringRef> tokens;
    int start = 0;
    const int length = text.size();
    while (start < length) {
        const bool digits = text.at(start) >= QLatin1Char('0') && text.at(start) <= QLatin1Char('9');
        int end = start + 1;
        while (end < length
               && (text.at(end) >= QLatin1Char('0') && text.at(end) <= QLatin1Char('9')) == digits)
            ++end;
        // Tokens are views into text, not copies, so the string must outlive them. "a10b" yields
        // "a", "10", "b".
        tokens.push_back(text.midRef(start, end - start));
        start = end;
    }
    return tokens;
}

// Digit runs of any length compare by value: leading zeros dropped, then length, then digits.
int compareNumbers(const QStringRef &a, const QStringRef &b)
{
    int i = 0;
    int j = 0;
    // Stopping before the last digit keeps one digit of "000". Nothing is converted to an integer,
    // so long runs cannot overflow: "007" against "12" is decided by lengths 1 and 2.
    while (i < a.size() - 1 && a.at(i) == QLatin1Char('0'))
        ++i;
    while (j < b.size() - 1 && b.at(j) == QLatin1Char('0'))
        ++j;
    const int lengthA = a.size() - i;
    const int lengthB = b.size() - j;
    if (lengthA != lengthB)
        return lengthA < lengthB ? -1 : 1;
    for (; i < a.size(); ++i, ++j) {
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
    }
    return 0;
}

int compareViewOrder(const QStringRef &a, const QStringRef &b)
{
    const int common = qMin(a.size(), b.size());
    for (int i = 0; i < common; ++i) {
        const QChar ca = a.at(i);
        const QChar cb = b.at(i);
        if (ca == cb)
            continue;
        const QChar la = ca.toLower();
        const QChar lb = cb.toLower();
        if (la != lb)
            return la.unicode() < lb.unicode() ? -1 : 1;
        const bool upperA = ca != la;
        const bool upperB = cb != lb;
        // Case decides at the first differing position, before later letters are seen: "Ab" sorts
        // before "aa".
        if (upperA != upperB)
            return upperA ? -1 : 1;
        // Reached when two different characters share a lower-case form and a case, such as K and
        // the Kelvin sign.
        return ca.unicode() < cb.unicode() ? -1 : 1;
    }
    return a.size() - b.size();
}

int compareText(const QStringRef &a, const QStringRef &b, int mode)
{
    switch (mode) {
    case 2:
        return compareViewOrder(a, b);
    case 1:
        return a.compare(b, Qt::CaseSensitive);
    default:
        return a.compare(b, Qt::CaseInsensitive);
    }
}

} // namespace

bool naturalLessThan(const QString &a, const QString &b, int mode)
{
    if (a == b)
        return false;
    const std::vector<QStringRef> tokensA = tokenize(a);
    const std::vector<QStringRef> tokensB = tokenize(b);
    const size_t common = std::min(tokensA.size(), tokensB.size());
    for (size_t i = 0; i < common; ++i) {
        const QStringRef &ta = tokensA[i];
        const QStringRef &tb = tokensB[i];
        const int result = isDigitRun(ta) && isDigitRun(tb) ? compareNumbers(ta, tb)
                                                             : compareText(ta, tb, mode);
        if (result != 0)
            return result < 0;
    }
    // With all shared tokens equal, the string with fewer tokens comes first: "a" before "a1".
    if (tokensA.size() != tokensB.size())
        return tokensA.size() < tokensB.size();
    // The tokens compare equal but the strings differ, so code units break the tie: "a01" comes
    // before "a1".
    return a < b;
}

int gcd(int a, int b)
{
    // 64-bit remainders: INT_MIN % -1 traps in 32 bits.
    long long x = a;
    long long y = b;
    // Each remainder is smaller in magnitude than y, so the loop ends. For 12 and 18 the first
    // step just swaps them, then 6 remains.
    while (y != 0) {
        const long long r = x % y;
        x = y;
        y = r;
    }
    return int(x);
}

QString safeFileName(const QString &text, QChar replacement)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/?|*^<>:\"]"));
    QString result = text;
    result.replace(forbidden, QString(replacement));
    // Runs after the replacement, so a dot that the replacement itself put in front is dropped
    // too.
    if (result.startsWith(QLatin1Char('.')))
        result.remove(0, 1);
    return result;
}
