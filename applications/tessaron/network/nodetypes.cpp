#include "nodetypes.h"

#include "streams/productconstants.h"
#include "streams/softwareversion.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

constexpr uint8_t firstController = 1;
constexpr uint8_t lastController = 6;
constexpr uint8_t localDevice = 100;
constexpr uint8_t firstRemoteDevice = 101;
constexpr uint8_t lastRemoteDevice = 109;
constexpr int brandCount = 3;

struct NameTables
{
    // Rows 0 to 6: controllers; rows 7 to 16: types 100 to 109.
    std::array<std::array<QString, brandCount>, 17> rows;
};

const NameTables &names()
{
    static const NameTables tables = [] {
        const char *const table[17][brandCount] = {
            {"Unknown", "Unknown", "Unknown"},
            {"ZQN", "KRT", "ZQN"},
            {"ZQN X", "KRT X", "ZQN X"},
            {"WDK", "YRNA", "FYR"},
            {"GVJ", "Kolvar", "GVJ"},
            {"GVJ+", "Kolvar Pro", "GVJ+"},
            {"NDU", "H-QS", "NDU"},
            {"Local", "Local", "Local"},
            {"YMA 80", "YMA 80", "YMA 80"},
            {"YMA 44", "YMA 44", "YMA 44"},
            {"YMA 08", "YMA 08", "YMA 08"},
            {"CUW", "CUW", "CUW"},
            {"YMA A", "YMA A", "YMA A"},
            {"YMA D", "YMA D", "JOF"},
            {"LEH", "LEH", "LEH"},
            {"OKT", "WDK-YMA", "OKT"},
            {"SVO 20", "SVO 20", "SVO 20"},
        };
        NameTables result;
        for (size_t row = 0; row < result.rows.size(); ++row) {
            for (size_t brand = 0; brand < brandCount; ++brand)
                result.rows[row][brand] = QString::fromLatin1(table[row][brand]);
        }
        return result;
    }();
    return tables;
}

size_t nameRow(uint8_t type)
{
    if (type <= lastController)
        return type;
    if (type >= localDevice && type <= lastRemoteDevice)
        return size_t(lastController) + 1 + (type - localDevice);
    return 0;
}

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

bool isControllerType(uint8_t type)
{
    return type >= firstController && type <= lastController;
}

bool isRemoteDeviceType(uint8_t type)
{
    return type >= firstRemoteDevice && type <= lastRemoteDevice;
}

const QString &typeName(uint8_t type, uint8_t brand)
{
    const size_t column = brand < brandCount ? brand : 0;
    return names().rows[nameRow(type)][column];
}

uint8_t parseModelName(const QString &model)
{
    // Unicode properties, so that every white space goes, not only the ASCII ones.
    static const QRegularExpression whitespace(QStringLiteral("\\s"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    return modelKeys().value(model.toUpper().remove(whitespace), NodeTypes::unknownType);
}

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
    const VersionBytes &expected = expectedDeviceVersions[type - firstRemoteDevice];
    if (expected[0] == 0 && expected[1] == 0 && expected[2] == 0)
        return true; // no requirement
    return version == expected;
}

VersionBytes versionBytesFromText(const QString &text)
{
    const QByteArray bytes = SoftwareVersion::fromString(text).toByteArray();
    VersionBytes version{};
    std::copy_n(bytes.constData(), std::min<int>(bytes.size(), int(version.size())), version.begin());
    return version;
}

VersionBytes programVersionBytes()
{
    const SoftwareVersion own = Product::softwareVersion();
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
