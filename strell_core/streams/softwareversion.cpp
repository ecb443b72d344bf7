/*
 * Converts versions between text, four raw bytes and the class, and defines their order.
 * fromString() reads both forms that toString() writes, and fromByteArray() reads what
 * toByteArray() writes. Input that cannot be parsed does not throw: bad text gives the empty
 * version, and missing bytes count as zero.
 */
#include "streams/softwareversion.h"

#include "streams/productconstants.h"

#include <QDataStream>
#include <QRegularExpression>

namespace {

// Numbers are kept modulo 256, the width of their byte; digits beyond any integer width are fine.
quint8 lowByte(const QString &digits)
{
    // Masking at each digit prevents overflow: "300" runs 3, 30, 300 & 0xFF = 44. An empty string
    // gives 0, which is how a missing patch becomes 0.
    unsigned value = 0;
    for (const QChar c : digits)
        value = (value * 10 + unsigned(c.digitValue())) & 0xFF;
    return quint8(value);
}

// Rank of the stage kinds in version order.
int kindRank(quint8 stage)
{
    // The stage bytes cannot be compared directly, since Release is the lowest value (0x00) but
    // the latest stage.
    switch (stage & SoftwareVersion::StageKindMask) {
    case SoftwareVersion::Debug:
        return 0;
    case SoftwareVersion::Beta:
        return 1;
    case SoftwareVersion::RC:
        return 2;
    default:
        return 3;
    }
}

const char *kindName(quint8 stage)
{
    switch (stage & SoftwareVersion::StageKindMask) {
    case SoftwareVersion::Debug:
        return "DEBUG";
    case SoftwareVersion::Beta:
        return "BETA";
    case SoftwareVersion::RC:
        return "RC";
    default:
        return "";
    }
}

} // namespace

SoftwareVersion SoftwareVersion::current()
{
    return Product::softwareVersion();
}

SoftwareVersion SoftwareVersion::fromString(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("(\\d+)\\.(\\d+)(?:\\.(\\d+))?(?:[ \\.](RC|BETA|DEBUG)(\\d+))?")));
    // The pattern must cover the whole text and is case-sensitive, so "2.7.7 rc3" gives the empty
    // version.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return SoftwareVersion();
    quint8 stage = 0;
    const QString kind = match.captured(4);
    if (kind == QLatin1String("RC"))
        stage = RC;
    else if (kind == QLatin1String("BETA"))
        stage = Beta;
    else if (kind == QLatin1String("DEBUG"))
        stage = Debug;
    // RC3 becomes 0x40 | 3 = 0x43.
    if (!kind.isEmpty())
        stage |= lowByte(match.captured(5)); // a number above 63 spills into the kind bits
    return SoftwareVersion(lowByte(match.captured(1)), lowByte(match.captured(2)),
                           lowByte(match.captured(3)), stage);
}

QString SoftwareVersion::toString(bool fileForm) const
{
    QString text = QString::number(m_major) + QLatin1Char('.') + QString::number(m_minor);
    // 2.7.0 gives "2.7", or "2.7.0" in file form.
    if (fileForm || m_patch != 0)
        text += QLatin1Char('.') + QString::number(m_patch);
    if (stageKind() != Release) {
        text += fileForm ? QLatin1Char('.') : QLatin1Char(' ');
        text += QLatin1String(kindName(m_stage)) + QString::number(stageNumber());
    }
    return text;
}

std::string SoftwareVersion::toStdString(bool fileForm) const
{
    return toString(fileForm).toStdString();
}

QByteArray SoftwareVersion::toByteArray() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint8(m_major) << qint8(m_minor) << qint8(m_patch) << qint8(m_stage);
    return bytes;
}

SoftwareVersion SoftwareVersion::fromByteArray(const QByteArray &bytes)
{
    QDataStream in(bytes);
    qint8 major = 0, minor = 0, patch = 0, stage = 0;
    in >> major >> minor >> patch >> stage;
    quint8 stageByte = quint8(stage);
    // A release has no stage number. Byte 0x05 would print like 0x00 yet compare unequal, so it is
    // cleared.
    if ((stageByte & StageKindMask) == Release)
        stageByte = 0;
    return SoftwareVersion(quint8(major), quint8(minor), quint8(patch), stageByte);
}

bool operator<(const SoftwareVersion &a, const SoftwareVersion &b)
{
    if (a.m_major != b.m_major)
        return a.m_major < b.m_major;
    if (a.m_minor != b.m_minor)
        return a.m_minor < b.m_minor;
    if (a.m_patch != b.m_patch)
        return a.m_patch < b.m_patch;
    // 2.7.7 RC3 sorts before 2.7.7 because rank 2 is below 3; stage numbers count only within one
    // kind.
    const int rankA = kindRank(a.m_stage);
    const int rankB = kindRank(b.m_stage);
    if (rankA != rankB)
        return rankA < rankB;
    return a.stageNumber() < b.stageNumber();
}

namespace {
void registerSoftwareVersionMetaType()
{
    qRegisterMetaType<SoftwareVersion>("SoftwareVersion");
}
} // namespace
// Runs when the library is loaded, so the type name is known to Qt before main() starts.
Q_CONSTRUCTOR_FUNCTION(registerSoftwareVersionMetaType)
