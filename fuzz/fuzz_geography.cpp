// The input is a geography table as the program reads it: the first byte picks the table (city
// list, daylight-saving rules, time offsets), the rest is the file's text. Every row that loads
// must lie on the Earth: latitudes to 90 degrees, longitudes to 180, offsets within 14 hours,
// transition minutes within a day.
#include "fuzzsupport.h"

#include "model/citymodel.h"
#include "model/timezonemodel.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

namespace {

void checkCoordinate(const GeoCoord &coordinate, int maximumDegrees)
{
    if (coordinate.flag > 1 || coordinate.minutes > 59 || coordinate.seconds > 59
        || coordinate.degrees * 3600 + coordinate.minutes * 60 + coordinate.seconds > maximumDegrees * 3600)
        abort();
}

void checkRule(const DaylightSavingRule &rule)
{
    if (rule.month > 12 || rule.weekday > 6 || rule.day > 31 || rule.timeReference > 2 || rule.minutes > 1440)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    QByteArray text(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    switch (data[0] % 3) {
    case 0: {
        CityModel cities;
        cities.loadCities(buffer, QStringLiteral("citylist.txt"));
        for (const CityModel::City &city : cities.cities()) {
            checkCoordinate(city.latitude, 90);
            checkCoordinate(city.longitude, 180);
            if (qAbs(city.gmtOffset) > 14 * 60)
                abort();
        }
        for (int row = 0; row < cities.rowCount(); ++row)
            cities.index(row).data(CityModel::DstRulesRole);
        break;
    }
    case 1: {
        CityModel rules;
        rules.loadRules(buffer, QStringLiteral("dstrules.txt"));
        const QStringList names = {QStringLiteral("US"), QStringLiteral("EU"), QStringLiteral("Australia")};
        for (const QString &name : names) {
            checkRule(rules.dstRules(name).start);
            checkRule(rules.dstRules(name).end);
        }
        break;
    }
    default: {
        TimeZoneModel zones;
        zones.load(buffer, QStringLiteral("timeoffsets.txt"));
        for (int row = 0; row < zones.rowCount(); ++row) {
            const QModelIndex index = zones.index(row);
            const int offset = index.data(TimeZoneModel::OffsetRole).toInt();
            if (qAbs(offset) > 14 * 60 || zones.indexOf(offset, index.data(TimeZoneModel::DstRuleNameRole).toString()) != index)
                abort();
        }
        break;
    }
    }
    return 0;
}
