/*
 * Checks the built-in tables of cities, daylight saving rules and time zones together with the
 * code that parses them. Tests of the built-in data use shared models that are filled once from
 * the resources, while tests of damaged or repeated rows feed short texts to models of their own
 * and leave the shared ones alone. The tables depend on each other: a city's offset and rule name
 * together must find a time zone, and a rule name that is not empty must have a definition. The
 * files give offsets in hours, the models in minutes.
 */
#include "model/citymodel.h"
#include "model/geography.h"
#include "model/timezonemodel.h"

#include "geocoordtesthelpers.h"

#include <QBuffer>
#include <QtTest>

namespace {

// Each test may call this in whatever order, because initialise() has an effect only the first
// time; secondInitialiseChangesNothing() checks that.
CityModel *cities()
{
    CityModel::initialise(QStringLiteral(":/geo"));
    return CityModel::instance();
}

TimeZoneModel *zones()
{
    TimeZoneModel::initialise(QStringLiteral(":/geo"));
    return TimeZoneModel::instance();
}

// Joins rows with CR LF line ends. A reader that dropped only the LF would keep a CR in the last
// field, which the exact comparison of a label in firstDefinitionStays() would reveal.
QByteArray lines(const QList<QByteArray> &rows)
{
    QByteArray text;
    for (const QByteArray &row : rows)
        text += row + "\r\n";
    return text;
}

} // namespace

Q_DECLARE_METATYPE(DaylightSavingRule)

class tst_Geography : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInTables();
    void ruleForms_data();
    void ruleForms();
    void builtInRules_data();
    void builtInRules();
    void offsetLabels_data();
    void offsetLabels();
    void cityRows_data();
    void cityRows();
    void cityByCoordinates();
    void zoneByOffsetAndRule_data();
    void zoneByOffsetAndRule();
    void everyCityHasItsZone();
    void damagedRowsAreSkipped_data();
    void damagedRowsAreSkipped();
    void firstDefinitionStays();
    void secondInitialiseChangesNothing();
};

void tst_Geography::builtInTables()
{
    // Every built-in row loads.
    QFile list(QStringLiteral(":/geo/citylist.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    // Line ends are counted, so a single skipped row makes the numbers differ, and so does a last
    // line without its newline.
    QCOMPARE(cities()->rowCount(), list.readAll().count('\n'));
    // Two equal counts would also come from an empty file, so a minimum is required as well.
    QVERIFY(cities()->rowCount() > 300);
    QCOMPARE(zones()->rowCount(), 65);
    for (const QString &rule : {QStringLiteral("Canada"), QStringLiteral("Fiji"), QStringLiteral("Namibia")})
        QVERIFY(cities()->hasDstRules(rule));
    // Latin-1 in the file.
    QVERIFY(zones()->data(zones()->indexOf(-240, QStringLiteral("Paraguay"))).toString().endsWith(
        QString::fromUtf8("Asunción")));
}

// Weekdays count from 0 for Sunday, so Thu is 4 and Fri is 5. The day is the earliest date
// allowed, with 0 for "last". The reference is 0 for wall clock time, 1 for the suffix s (standard
// time) and 2 for u (UTC).
void tst_Geography::ruleForms_data()
{
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<int>("expectedMonth");
    QTest::addColumn<int>("expectedWeekday");
    QTest::addColumn<int>("expectedDay");
    QTest::addColumn<int>("reference");
    QTest::addColumn<int>("minutes");
    // 24:00 is 24 * 60 = 1440 minutes and is accepted as the end of the day.
    QTest::newRow("Jordan at 24:00") << "Mar" << "lastThu" << "24:00" << 3 << 4 << 0 << 0 << 1440;
    QTest::newRow("first Sunday") << "Oct" << "Sun>=1" << "2:00s" << 10 << 0 << 1 << 1 << 120;
    QTest::newRow("last Thursday") << "Mar" << "lastThu" << "4:00" << 3 << 4 << 0 << 0 << 240;
    QTest::newRow("UTC") << "Mar" << "lastSun" << "1:00u" << 3 << 0 << 0 << 2 << 60;
    QTest::newRow("standard time") << "Apr" << "Sun>=1" << "2:00s" << 4 << 0 << 1 << 1 << 120;
    QTest::newRow("wall clock") << "Mar" << "Fri>=23" << "4:00" << 3 << 5 << 23 << 0 << 240;
    // A part that cannot be read becomes 0 without spoiling the others: the month is 0 here, yet
    // day 8 and 120 minutes are still taken.
    QTest::newRow("unknown month") << "Mär" << "Sun>=8" << "2:00" << 0 << 0 << 8 << 0 << 120;
    QTest::newRow("unknown weekday is Sunday") << "Nov" << "Xyz>=1" << "2:00" << 11 << 0 << 1 << 0 << 120;
    // An unreadable number gives day 0, the same value as for a "last" weekday.
    QTest::newRow("day not a number") << "Nov" << "Sun>=x" << "2:00" << 11 << 0 << 0 << 0 << 120;
    QTest::newRow("no colon") << "Nov" << "lastSun" << "200" << 11 << 0 << 0 << 0 << 0;
    // Hours beyond a day give 0 rather than 99999 * 60 minutes.
    QTest::newRow("past a day") << "Nov" << "lastSun" << "99999:00" << 11 << 0 << 0 << 0 << 0;
}

void tst_Geography::ruleForms()
{
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, time);
    const DaylightSavingRule rule = Geography::parseDstRule(month, day, time);
    // QTEST fetches the column in the type of the actual value, so each field is cast to the int
    // that the columns hold.
    QTEST(int(rule.month), "expectedMonth");
    QTEST(int(rule.weekday), "expectedWeekday");
    QTEST(int(rule.day), "expectedDay");
    QTEST(int(rule.timeReference), "reference");
    QTEST(int(rule.minutes), "minutes");
}

void tst_Geography::builtInRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("startMonth");
    QTest::addColumn<int>("startMinutes");
    QTest::addColumn<int>("endMonth");
    QTest::addColumn<int>("endReference");
    QTest::newRow("Jordan") << "Jordan" << 3 << 1440 << 10 << 0;
    // The start of 60 minutes is 1:00, and reference 2 means that the end is given in UTC.
    QTest::newRow("EU") << "EU" << 3 << 60 << 10 << 2;
    // A start month after the end month is valid: in the south, summer time runs across the turn
    // of the year.
    QTest::newRow("Australia") << "Australia" << 10 << 120 << 4 << 1;
    QTest::newRow("Turks and Caicos Islands") << "Turks and Caicos Islands" << 3 << 120 << 11 << 0;
    QTest::newRow("Western Samoa") << "Western Samoa" << 9 << 180 << 4 << 0;
}

void tst_Geography::builtInRules()
{
    QFETCH(QString, name);
    // Asked first, because dstRules() returns default rules for an unknown name and the failure
    // would then look like a wrong month.
    QVERIFY(cities()->hasDstRules(name));
    const DstRules rules = cities()->dstRules(name);
    QTEST(int(rules.start.month), "startMonth");
    QTEST(int(rules.start.minutes), "startMinutes");
    QTEST(int(rules.end.month), "endMonth");
    QTEST(int(rules.end.timeReference), "endReference");
}

void tst_Geography::offsetLabels_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("label");
    // 345 minutes are 5 * 60 + 45, hence +05:45.
    QTest::newRow("5.75") << 345 << "" << "(UTC+05:45) Kathmandu";
    QTest::newRow("8.75") << 525 << "" << "(UTC+08:45) Eucla";
    // The sign covers hours and minutes together: -210 is three and a half hours back, so -03:30
    // and not -04:30.
    QTest::newRow("-3.5 US") << -210 << "US" << "(UTC-03:30) Newfoundland and Labrador";
    // Offset zero is shown without sign or digits.
    QTest::newRow("0") << 0 << "" << "(UTC) Casablanca, Monrovia";
    QTest::newRow("9.5 Australia") << 570 << "Australia" << "(UTC+09:30) Adelaide";
}

void tst_Geography::offsetLabels()
{
    QFETCH(int, offset);
    QFETCH(QString, rule);
    // The rule belongs to the key, because several zones can share an offset.
    const QModelIndex index = zones()->indexOf(offset, rule);
    QVERIFY(index.isValid());
    QTEST(index.data().toString(), "label");
    QCOMPARE(index.data(TimeZoneModel::OffsetRole).toInt(), offset);
    QCOMPARE(index.data(TimeZoneModel::DstRuleNameRole).toString(), rule);
}

// The first argument of coord() is the direction, with 1 for south or west, followed by degrees,
// minutes and seconds. The latitude 5.10658 that damagedRowsAreSkipped() gives for Aba comes to 5
// degrees, 6 minutes and 23.7 seconds, which agrees with the 23 here if fractions are cut off.
void tst_Geography::cityRows_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<GeoCoord>("latitude");
    QTest::addColumn<GeoCoord>("longitude");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("rule");
    QTest::newRow("Aba") << "Aba, Nigeria" << coord(0, 5, 6, 23) << coord(0, 7, 22, 0) << 60 << "";
    QTest::newRow("Abidjan") << "Abidjan, Ivory Coast" << coord(0, 5, 18, 34) << coord(1, 4, 0, 45) << 0 << "";
    QTest::newRow("Adelaide") << "Adelaide, Australia" << coord(1, 34, 55, 43) << coord(0, 138, 35, 55) << 570
                              << "Australia";
}

void tst_Geography::cityRows()
{
    QFETCH(QString, display);
    QFETCH(GeoCoord, latitude);
    QFETCH(GeoCoord, longitude);
    QFETCH(QString, rule);
    const QModelIndex index = cities()->indexOfLocation(latitude, longitude);
    QVERIFY(index.isValid());
    QCOMPARE(index.data().toString(), display);
    QCOMPARE(index.data(CityModel::LatitudeRole).value<GeoCoord>(), latitude);
    QCOMPARE(index.data(CityModel::LongitudeRole).value<GeoCoord>(), longitude);
    QTEST(index.data(CityModel::GmtOffsetRole).toInt(), "offset");
    QCOMPARE(index.data(CityModel::DstRuleNameRole).toString(), rule);
    // No rule: an empty name and no rules.
    QCOMPARE(index.data(CityModel::DstRulesRole).isValid(), !rule.isEmpty());
    // A role that the model does not know gives an invalid value.
    QVERIFY(!index.data(Qt::UserRole + 40).isValid());
    // Row rowCount() is one past the last, and asking for it must give an invalid value as well.
    QVERIFY(!cities()->data(cities()->index(cities()->rowCount() - 1).sibling(cities()->rowCount(), 0)).isValid());
}

void tst_Geography::cityByCoordinates()
{
    const GeoCoord latitude = coord(1, 34, 55, 43);
    const GeoCoord longitude = coord(0, 138, 35, 55);
    QCOMPARE(cities()->indexOfLocation(latitude, longitude).data().toString(), QStringLiteral("Adelaide, Australia"));
    GeoCoord unset = latitude;
    // The degrees, minutes and seconds stay those of Adelaide, so only the flag can be the reason
    // that no city is found.
    unset.flag = 255;
    QVERIFY(!cities()->indexOfLocation(unset, longitude).isValid());
    QVERIFY(!cities()->indexOfLocation(GeoCoord(), GeoCoord()).isValid());
}

// Offset 600 occurs both with a rule and without one, so an offset alone could not tell Canberra
// from Brisbane.
void tst_Geography::zoneByOffsetAndRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QString>("place");
    QTest::newRow("Australia") << "Australia" << "Canberra";
    QTest::newRow("none") << "" << "Brisbane";
}

void tst_Geography::zoneByOffsetAndRule()
{
    QFETCH(QString, rule);
    QFETCH(QString, place);
    const QModelIndex index = zones()->indexOf(600, rule);
    QVERIFY(index.isValid());
    // Only the beginning is compared, since a label can list more places after the first.
    QVERIFY2(index.data().toString().startsWith(QStringLiteral("(UTC+10:00) ") + place),
             qPrintable(index.data().toString()));
    // The offset exists but not with this rule. The search must not fall back to a zone that
    // matches the offset alone.
    QVERIFY(!zones()->indexOf(600, QStringLiteral("Mexico")).isValid());
}

// Choosing a city selects its time zone, and its rule name is defined.
void tst_Geography::everyCityHasItsZone()
{
    // Goes through the whole table, so a city added without a matching zone or rule is named in
    // the failure.
    for (const CityModel::City &city : cities()->cities()) {
        QVERIFY2(zones()->indexOf(city.gmtOffset, city.dstRuleName).isValid(), qPrintable(city.name));
        // An empty rule name stands for no daylight saving and needs no definition.
        QVERIFY2(city.dstRuleName.isEmpty() || cities()->hasDstRules(city.dstRuleName), qPrintable(city.name));
    }
}

void tst_Geography::damagedRowsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("message");
    // The damaged row is the second of three, and the messages count lines from 1.
    QTest::newRow("field missing") << QByteArray("Oslo\tNorway\t59.9\t10.7\t1")
                                   << "cities.txt:2: skipped: expected 6 tab-separated fields";
    QTest::newRow("field too many") << QByteArray("Oslo\tNorway\t59.9\t10.7\t1\tEU\tx")
                                    << "cities.txt:2: skipped: expected 6 tab-separated fields";
    QTest::newRow("offset beyond 14 h") << QByteArray("Oslo\tNorway\t59.9\t10.7\t15\tEU")
                                        << "cities.txt:2: skipped: GMT offset beyond 14 hours";
    // This number does not fit into 32 bits, so the limit has to be applied before the value is
    // narrowed to such a type.
    QTest::newRow("huge offset") << QByteArray("Oslo\tNorway\t59.9\t10.7\t99999999999\tEU")
                                 << "cities.txt:2: skipped: GMT offset beyond 14 hours";
    QTest::newRow("latitude beyond 90") << QByteArray("Oslo\tNorway\t300\t10.7\t1\tEU")
                                        << "cities.txt:2: skipped: latitude beyond 90 degrees";
    QTest::newRow("longitude beyond 180") << QByteArray("Oslo\tNorway\t59.9\t-181\t1\tEU")
                                          << "cities.txt:2: skipped: longitude beyond 180 degrees";
}

void tst_Geography::damagedRowsAreSkipped()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, message);
    // The row for Aba ends in a tab: its rule is empty but still counts as the sixth field. The
    // valid rows on either side show that reading goes on after the damage.
    QByteArray text = lines({"Aba\tNigeria\t5.10658\t7.36667\t1\t", damaged, "Bergen\tNorway\t60.39\t5.32\t1\tEU"});
    // QBuffer reads from the byte array it is given without copying it, so the text has to outlive
    // the buffer.
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CityModel model;
    // Has to be set up before the call that logs. The test also fails if the message does not
    // arrive.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    model.loadCities(buffer, QStringLiteral("cities.txt"));
    QCOMPARE(model.rowCount(), 2);
    // Bergen moves up to row 1: a skipped line leaves no gap.
    QCOMPARE(model.index(1).data().toString(), QStringLiteral("Bergen, Norway"));

    QByteArray offsets = lines({"1\tEU\tBerlin", "-15\t\tNowhere", "1\tEU", "2\t\tCairo"});
    QBuffer offsetBuffer(&offsets);
    QVERIFY(offsetBuffer.open(QIODevice::ReadOnly));
    TimeZoneModel zonesRead;
    QTest::ignoreMessage(QtDebugMsg, "offsets.txt:2: skipped: UTC offset beyond 14 hours");
    QTest::ignoreMessage(QtDebugMsg, "offsets.txt:3: skipped: expected 3 tab-separated fields");
    zonesRead.load(offsetBuffer, QStringLiteral("offsets.txt"));
    QCOMPARE(zonesRead.rowCount(), 2);
}

void tst_Geography::firstDefinitionStays()
{
    // Two definitions of the same name, starting in March and in April. The first one stays, so
    // the month read back is 3.
    QByteArray text = lines({"US\tMar\tSun>=8\t2:00\tNov\tSun>=1\t2:00", "US\tApr\tSun>=1\t2:00\tOct\tlastSun\t2:00"});
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    CityModel model;
    model.loadRules(buffer, QStringLiteral("rules.txt"));
    QCOMPARE(int(model.dstRules(QStringLiteral("US")).start.month), 3);
    // An unknown name gives default rules, not an error.
    QCOMPARE(model.dstRules(QStringLiteral("none")), DstRules());

    // Both rows have the key of 60 minutes and no rule, so the second is dropped although its
    // label differs.
    QByteArray offsets = lines({"1\t\tFirst", "1\t\tSecond"});
    QBuffer offsetBuffer(&offsets);
    QVERIFY(offsetBuffer.open(QIODevice::ReadOnly));
    TimeZoneModel zonesRead;
    zonesRead.load(offsetBuffer, QStringLiteral("offsets.txt"));
    QCOMPARE(zonesRead.rowCount(), 1);
    QCOMPARE(zonesRead.index(0).data().toString(), QStringLiteral("(UTC+01:00) First"));
}

void tst_Geography::secondInitialiseChangesNothing()
{
    CityModel *before = cities();
    const int rows = before->rowCount();
    // The path holds no tables, so a second read would show up as lost rows.
    CityModel::initialise(QStringLiteral("/nonexistent"));
    QCOMPARE(CityModel::instance(), before);
    QCOMPARE(CityModel::instance()->rowCount(), rows);
    // A new model given the same path has no rows, which shows that the shared one kept its rows
    // and did not read again.
    CityModel missing(QStringLiteral("/nonexistent"));
    QCOMPARE(missing.rowCount(), 0);
}

QTEST_MAIN(tst_Geography)
#include "tst_geography.moc"
