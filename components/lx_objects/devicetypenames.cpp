/*
 * Maps device type numbers to display names through one table of 17 rows by three brands. Types 0
 * to 6 and 100 to 109 have rows of their own; nameRow closes the gap between the two ranges and
 * sends other types to row 0, so typeName can index without a range check on the type.
 */
#include "lx_objects/devicetypenames.h"

#include <array>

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
    // Built on the first call and kept from then on, which lets typeName return a reference
    // instead of a copy.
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
    // Type 100 lands on row 7 and type 109 on row 16, the last. A new type needs its table row,
    // the row count and these limits changed together.
    if (type >= localDevice && type <= lastRemoteDevice)
        return size_t(lastController) + 1 + (type - localDevice);
    return 0;
}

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
