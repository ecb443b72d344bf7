/*
 * Reads the city list and the daylight-saving rules into memory and serves the cities as the rows
 * of a list model. A city keeps only the name of its rule, and the rule itself is looked up when
 * it is asked for, so the two files can be loaded in either order. initialise() has to run before
 * instance() is of use, and the one model then lives until the process ends.
 */
#include "model/citymodel.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

// Being a static inside a function, the pointer is set up at the first call, whatever the
// initialisation order of other files; it stays null until initialise() fills it.
std::unique_ptr<CityModel> &theModel()
{
    static std::unique_ptr<CityModel> model;
    return model;
}

} // namespace

CityModel::CityModel(const QString &folder)
{
    Geography::registerMetaTypes();
    // Without a folder the model starts empty, and loadCities() and loadRules() can fill it from
    // any device.
    if (folder.isEmpty())
        return;
    const QString path = Geography::folderPath(folder);
    QFile cities(path + QStringLiteral("citylist.txt"));
    if (cities.open(QIODevice::ReadOnly))
        loadCities(cities, cities.fileName());
    QFile rules(path + QStringLiteral("dstrules.txt"));
    if (rules.open(QIODevice::ReadOnly))
        loadRules(rules, rules.fileName());
}

CityModel::~CityModel() = default;

void CityModel::initialise(const QString &folder)
{
    Geography::initResources();
    if (!theModel())
        theModel() = std::make_unique<CityModel>(folder);
}

CityModel *CityModel::instance()
{
    return theModel().get();
}

// Appends to what is already loaded and announces no inserted rows, so it belongs before a view
// uses the model.
void CityModel::loadCities(QIODevice &device, const QString &fileName)
{
    // Only the last field, the rule name, may be empty: that is a city without daylight saving.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+)\\t(.+)\\t(-?\\d+(?:.\\d+)?)\\t(-?\\d+(?:.\\d+)?)\\t(.+)\\t(.*)$"));
    // The function returns the reason for skipping a line, or an empty string when the line is
    // accepted.
    Geography::readTabSeparatedLines(device, fileName, "UTF-8", 6, pattern, [this](const QStringList &fields) {
        const double latitude = fields.at(2).toDouble();
        const double longitude = fields.at(3).toDouble();
        // The limits themselves are allowed: 90 and -90 pass, 90.5 is refused.
        if (std::fabs(latitude) > 90)
            return QStringLiteral("latitude beyond 90 degrees");
        if (std::fabs(longitude) > 180)
            return QStringLiteral("longitude beyond 180 degrees");
        bool inRange = false;
        const int offset = Geography::offsetMinutes(fields.at(4), &inRange);
        if (!inRange)
            return QStringLiteral("GMT offset beyond 14 hours");
        m_cities.append({fields.at(0), fields.at(1), Geography::coordinateFromDegrees(latitude),
                         Geography::coordinateFromDegrees(longitude), offset, fields.at(5)});
        return QString();
    });
}

void CityModel::loadRules(QIODevice &device, const QString &fileName)
{
    // The name comes first, then two groups of three fields, each of which parseDstRule() turns
    // into one half of the DstRules.
    static const QRegularExpression pattern(
        QStringLiteral("^(.+)\\t(\\w+)\\t(.+)\\t(.+)\\t(\\w+)\\t(.+)\\t(.+)$"));
    Geography::readTabSeparatedLines(device, fileName, "UTF-8", 7, pattern, [this](const QStringList &fields) {
        // QMap::insert() would replace the earlier rule, so the name is tested first. A repeated
        // name still counts as accepted and gives no reason for skipping.
        if (!m_rules.contains(fields.at(0))) {
            m_rules.insert(fields.at(0), {Geography::parseDstRule(fields.at(1), fields.at(2), fields.at(3)),
                                          Geography::parseDstRule(fields.at(4), fields.at(5), fields.at(6))});
        }
        return QString();
    });
}

int CityModel::rowCount(const QModelIndex &) const
{
    return m_cities.size();
}

QVariant CityModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_cities.size())
        return QVariant();
    const City &city = m_cities.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Made a QString explicitly because, with Qt's string builder switched on, + yields
        // another type.
        return QString(city.name + QStringLiteral(", ") + city.country);
    case LatitudeRole:
        return QVariant::fromValue(city.latitude);
    case LongitudeRole:
        return QVariant::fromValue(city.longitude);
    case GmtOffsetRole:
        return city.gmtOffset;
    case DstRuleNameRole:
        return city.dstRuleName;
    case DstRulesRole:
        // An unknown rule name gives an invalid QVariant, which the caller can tell from a rule;
        // dstRules() returns a default value instead.
        return m_rules.contains(city.dstRuleName) ? QVariant::fromValue(m_rules.value(city.dstRuleName)) : QVariant();
    default:
        return QVariant();
    }
}

DstRules CityModel::dstRules(const QString &name) const
{
    return m_rules.value(name);
}

// Scans from the first row and compares exactly, with no nearest match, so coordinates that differ
// slightly from the list find nothing.
QModelIndex CityModel::indexOfLocation(const GeoCoord &latitude, const GeoCoord &longitude) const
{
    for (int row = 0; row < m_cities.size(); ++row) {
        if (m_cities.at(row).latitude == latitude && m_cities.at(row).longitude == longitude)
            return index(row);
    }
    return QModelIndex();
}
