#pragma once

#include "model/geography.h"

#include <QAbstractListModel>
#include <QMap>
#include <QVector>

class QIODevice;

// The built-in cities the location editor offers, with their coordinates, standard GMT offset
// and daylight-saving rule name, and the table of named daylight-saving rules. One per process,
// made by initialise from a folder's "citylist.txt" and "dstrules.txt" and never changed after.
//
// The files are tab-separated lines; a line with the wrong number of fields, or whose values
// lie outside the Earth (a latitude beyond 90 degrees, a longitude beyond 180, an offset beyond
// 14 hours), is skipped with one debug line naming the file and line, and the rest loads. A
// rule name defined twice keeps its first definition. GUI thread only.
class CityModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        LatitudeRole = Qt::UserRole + 1,
        LongitudeRole,
        GmtOffsetRole,
        DstRuleNameRole,
        DstRulesRole,
    };

    struct City
    {
        QString name;
        QString country;
        GeoCoord latitude;
        GeoCoord longitude;
        qint32 gmtOffset = 0;
        QString dstRuleName;
    };

    // Loads the files of the folder; a file that cannot be opened leaves its table empty.
    explicit CityModel(const QString &folder = QString());
    ~CityModel() override;

    // Once per process; later calls, with any folder, change nothing.
    static void initialise(const QString &folder);
    // Null before initialise.
    static CityModel *instance();

    // Readers of one file's text; fileName names it in the debug lines.
    void loadCities(QIODevice &device, const QString &fileName);
    void loadRules(QIODevice &device, const QString &fileName);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // All zero for an unknown name.
    DstRules dstRules(const QString &name) const;
    bool hasDstRules(const QString &name) const { return m_rules.contains(name); }
    // The first city at exactly these coordinates; invalid when none.
    QModelIndex indexOfLocation(const GeoCoord &latitude, const GeoCoord &longitude) const;
    const QVector<City> &cities() const { return m_cities; }

private:
    QVector<City> m_cities;
    QMap<QString, DstRules> m_rules;
};
