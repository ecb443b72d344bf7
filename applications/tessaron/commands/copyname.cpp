/*
 * Strips the name's own number and goes one above the highest number in use. With "Show (3)" and
 * "Show (7)" taken, a copy of "Show (3)" becomes "Show (8)".
 */
#include "commands/copyname.h"

#include <QRegularExpression>

#include <algorithm>

QString uniqueCopyName(const QString &name, const QStringList &names)
{
    if (name.isEmpty())
        return name;
    static const QRegularExpression suffix(QStringLiteral("\\s+\\((\\d+)\\)$"));
    const QRegularExpressionMatch own = suffix.match(name);
    const QString base = own.hasMatch() ? name.left(own.capturedStart()) : name;
    const QRegularExpression numbered(QRegularExpression::escape(base) + QStringLiteral(" \\((\\d+)\\)$"));
    // Starting at 1 makes the first copy of an unnumbered "Intro" come out as "Intro (2)".
    quint64 highest = 1;
    bool taken = false;
    for (const QString &other : names) {
        if (other.isEmpty())
            continue;
        if (other == name)
            taken = true;
        const QRegularExpressionMatch match = numbered.match(other);
        if (match.hasMatch())
            highest = std::max<quint64>(highest, match.captured(1).toUInt());
    }
    if (!taken)
        return name;
    return base + QStringLiteral(" (%1)").arg(highest + 1);
}
