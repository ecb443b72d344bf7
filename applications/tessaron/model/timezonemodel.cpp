/*
 * Reads UTC offsets with their daylight-saving rules from a text file and offers them as a list
 * model. Accepted lines become rows in file order, while an index from (offset, rule name) to row
 * number rejects repeats and answers indexOf. initialise has to run before instance gives a model.
 */
#include "model/timezonemodel.h"

#include "model/geography.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace {

std::unique_ptr<TimeZoneModel> &theModel()
{
    static std::unique_ptr<TimeZoneModel> model;
    return model;
}

} // namespace

TimeZoneModel::TimeZoneModel(const QString &folder)
{
    // Without a folder the model starts empty, and load can fill it from any device.
    if (folder.isEmpty())
        return;
    QFile file(Geography::folderPath(folder) + QStringLiteral("timeoffsets.txt"));
    if (file.open(QIODevice::ReadOnly))
        load(file, file.fileName());
}

TimeZoneModel::~TimeZoneModel() = default;

void TimeZoneModel::initialise(const QString &folder)
{
    Geography::initResources();
    // The first call decides the folder; a later call keeps the existing model.
    if (!theModel())
        theModel() = std::make_unique<TimeZoneModel>(folder);
}

TimeZoneModel *TimeZoneModel::instance()
{
    // Null until initialise has run.
    return theModel().get();
}

QString TimeZoneModel::label(int offsetMinutes, const QString &name)
{
    if (offsetMinutes == 0)
        return QStringLiteral("(UTC) ") + name;
    // The sign is written separately, so hours and minutes come from the absolute value: -210
    // gives 210 / 60 = 3 and 210 % 60 = 30, hence "(UTC-03:30) ".
    const int absolute = qAbs(offsetMinutes);
    return QStringLiteral("(UTC%1%2:%3) ")
               .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(absolute / 60, 2, 10, QLatin1Char('0'))
               .arg(absolute % 60, 2, 10, QLatin1Char('0'))
        + name;
}

void TimeZoneModel::load(QIODevice &device, const QString &fileName)
{
    // The middle field, the rule name, may be empty; the label text may not.
    static const QRegularExpression pattern(QStringLiteral("^(-?\\d+(?:.\\d+)?)\\t(.*)\\t(.+)$"));
    // The callback returns an empty string for an accepted line and the reason for a rejected one.
    // A repeated pair is no error.
    Geography::readTabSeparatedLines(device, fileName, "ISO-8859-1", 3, pattern, [this](const QStringList &fields) {
        bool inRange = false;
        const int offset = Geography::offsetMinutes(fields.at(0), &inRange);
        if (!inRange)
            return QStringLiteral("UTC offset beyond 14 hours");
        const QPair<qint32, QString> key(offset, fields.at(1));
        if (!m_index.contains(key)) {
            // The size before the append is the new row's number, so the index entry has to be
            // made first.
            m_index.insert(key, m_rows.size());
            m_rows.append({offset, fields.at(1), label(offset, fields.at(2))});
        }
        return QString();
    });
}

int TimeZoneModel::rowCount(const QModelIndex &) const
{
    return m_rows.size();
}

QVariant TimeZoneModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const TimeOffset &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return row.label;
    case OffsetRole:
        return row.offset;
    case DstRuleNameRole:
        return row.dstRuleName;
    default:
        return QVariant();
    }
}

QModelIndex TimeZoneModel::indexOf(int offsetMinutes, const QString &dstRuleName) const
{
    const auto found = m_index.constFind(qMakePair(qint32(offsetMinutes), dstRuleName));
    return found == m_index.constEnd() ? QModelIndex() : index(found.value());
}
