/*
 * Maps the model and brand texts of discovery replies to numbers, and judges by the type number
 * whether a node's firmware is the expected one. Controllers are measured against the program's
 * own version, remote devices against a fixed table, and other types pass. Versions are compared
 * as four bytes for exact equality, so a newer one fails as well.
 */
#include "network/nodetypes.h"

#include "streams/productconstants.h"
#include "streams/softwareversion.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// These bounds size and index the version table below; a new device type needs a new last value
// and a table row.
constexpr uint8_t firstRemoteDevice = 101;
constexpr uint8_t lastRemoteDevice = 109;

// Several names may share a type. Keys must be upper case and free of white space, because
// parseModelName brings its text into that form before the lookup.
const QHash<QString, uint8_t> &modelKeys()
{
    static const QHash<QString, uint8_t> keys = {
        {QStringLiteral("ZQN"), 1},       {QStringLiteral("KRT"), 1},       {QStringLiteral("ZQNX"), 2},
        {QStringLiteral("KRTX"), 2},      {QStringLiteral("WDK"), 3},       {QStringLiteral("YRNA"), 3},
        {QStringLiteral("GVJ"), 4},       {QStringLiteral("KOLVAR"), 4},    {QStringLiteral("GVJ+"), 5},
        {QStringLiteral("KOLVARPRO"), 5}, {QStringLiteral("NDU"), 6},       {QStringLiteral("H-QS"), 6},
        {QStringLiteral("YMA80"), 101},   {QStringLiteral("YMA44"), 102},   {QStringLiteral("YMA08"), 103},
        {QStringLiteral("CUW"), 104},     {QStringLiteral("YMAA"), 105},    {QStringLiteral("YMAD"), 106},
        {QStringLiteral("JOF"), 106},     {QStringLiteral("LEH"), 107},     {QStringLiteral("PYX"), 107},
        {QStringLiteral("OKT"), 108},     {QStringLiteral("SVO20"), 109},
    };
    return keys;
}

// Expected firmware of the remote devices 101 to 109.
constexpr VersionBytes expectedDeviceVersions[lastRemoteDevice - firstRemoteDevice + 1] = {
    {2, 7, 0, 0}, {2, 7, 0, 0}, {2, 7, 0, 0}, {2, 7, 0, 0},    {2, 7, 0, 0},
    {2, 7, 1, 0}, {2, 7, 0, 0}, {2, 7, 1, 0}, {2, 7, 0, 0x89},
};

} // namespace

uint8_t parseModelName(const QString &model)
{
    // Unicode properties, so that every white space goes, not only the ASCII ones.
    static const QRegularExpression whitespace(QStringLiteral("\\s"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    // For example "Kolvar Pro" becomes "KOLVARPRO" and gives 5.
    return modelKeys().value(model.toUpper().remove(whitespace), NodeTypes::unknownType);
}

// Matches exactly, including case, unlike parseModelName.
uint8_t parseBrand(const QString &brand)
{
    if (brand == QLatin1String("Tarvo"))
        return 1;
    if (brand == QLatin1String("Quilla"))
        return 2;
    return 0; // "Velmora" and anything unknown
}

bool isExpectedDeviceVersion(uint8_t type, const VersionBytes &version)
{
    if (!isRemoteDeviceType(type))
        return true;
    // Type 109 takes row 8, which is 2.7.0 with stage 0x89, BETA 9; the plain release 2.7.0 does
    // not match it.
    const VersionBytes &expected = expectedDeviceVersions[type - firstRemoteDevice];
    if (expected[0] == 0 && expected[1] == 0 && expected[2] == 0)
        return true; // no requirement
    return version == expected;
}

VersionBytes versionBytesFromText(const QString &text)
{
    const QByteArray bytes = SoftwareVersion::fromString(text).toByteArray();
    VersionBytes version{};
    // Copies at most four bytes; if the text yields fewer, the remaining ones stay 0.
    std::copy_n(bytes.constData(), std::min<int>(bytes.size(), int(version.size())), version.begin());
    return version;
}

VersionBytes programVersionBytes()
{
    const SoftwareVersion own = Product::softwareVersion();
    // The order must be that of VersionBytes, as the result is compared byte by byte with what a
    // node reports.
    return {own.majorNumber(), own.minorNumber(), own.patchNumber(), own.stageByte()};
}

bool hasExpectedFirmware(uint8_t type, const VersionBytes &version)
{
    if (isControllerType(type))
        return version == programVersionBytes();
    if (isRemoteDeviceType(type))
        return isExpectedDeviceVersion(type, version);
    return true;
}
