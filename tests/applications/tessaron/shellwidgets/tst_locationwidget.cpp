/*
 * Checks a widget that shows a place as city, coordinates, time zone and daylight saving rules and
 * keeps these in step. The tests act on its fields as a user would, or hand it a whole location,
 * and then compare the fields, the signals and the location read back. They rely on the city and
 * time zone models, which are loaded once and shared by the run, and use Adelaide as the sample
 * city. Choosing a city fills the other fields only while fillFromCity is set; in return, editing
 * those fields can drop the city or find it again.
 */
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/searchablecombobox.h"
#include "model/citymodel.h"
#include "model/timezonemodel.h"
#include "shellwidgets/locationwidget.h"

#include "citytesthelpers.h"
#include "geocoordtesthelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Types a value into a spin box and leaves it, as a user does.
void typeInto(QSpinBox *box, int value)
{
    // Selecting the old text makes the digits replace it, and Return completes the entry. The
    // tests that call this first show the widget and wait until it is exposed, so that the box can
    // take the focus.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QString::number(value));
    QTest::keyClick(box, Qt::Key_Return);
}

// Joins the four fields into one text such as "34 55 43 S", so a failed comparison shows the whole
// coordinate.
QString shownLatitude(const LocationWidget &widget)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(widget.latitudeDegreesEdit->value())
        .arg(widget.latitudeMinutesEdit->value())
        .arg(widget.latitudeSecondsEdit->value())
        .arg(widget.headingFromEquatorEdit->currentText());
}

QString shownLongitude(const LocationWidget &widget)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(widget.longitudeDegreesEdit->value())
        .arg(widget.longitudeMinutesEdit->value())
        .arg(widget.longitudeSecondsEdit->value())
        .arg(widget.headingFromPrimeMeridianEdit->currentText());
}

LocationData adelaide()
{
    LocationData location;
    // The first argument of coord is the hemisphere flag: 1 is south for the latitude, 0 is east
    // for the longitude.
    location.latitude = coord(1, 34, 55, 43);
    location.longitude = coord(0, 138, 35, 55);
    // The offset is in minutes: 9 * 60 + 30 = 570, the zone shown as UTC+09:30.
    location.gmtOffset = 570;
    // The name is that of the daylight saving rules, not of the city.
    location.name = QStringLiteral("Australia");
    // The rules are taken from the model, so this function may be called only after initTestCase
    // has loaded it.
    const DstRules rules = CityModel::instance()->dstRules(location.name);
    location.daylightSavingStart = rules.start;
    location.daylightSavingEnd = rules.end;
    location.daylightSaving = true;
    return location;
}

} // namespace

// Tests that need a widget build their own, so no field or signal count carries over; only the two
// models are shared.
class tst_LocationWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void freshWidget();
    void ruleTexts_data();
    void ruleTexts();
    void choosingAdelaideFillsEverything();
    void withoutFillOnlyTheCityChanges();
    void typedCoordinatesDeselectAndReselect();
    void typedCoordinatesBeyondTheEarthAreNotTaken_data();
    void typedCoordinatesBeyondTheEarthAreNotTaken();
    void otherTimeZoneDeselectsTheCity();
    void setLocationDataShowsTheCity();
    void otherOffsetShowsNoCity();
    void emptyRuleNameClearsTheRules();
};

void tst_LocationWidget::initTestCase()
{
    // The expected texts contain English names of days and months. Fixing the locale first keeps
    // them from depending on the machine that runs the test.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    CityModel::initialise(QStringLiteral(":/geo"));
    TimeZoneModel::initialise(QStringLiteral(":/geo"));
    // Without cities cityRow could find nothing, so an empty model is reported here and not by
    // each later test.
    QVERIFY(CityModel::instance()->rowCount() > 0);
}

void tst_LocationWidget::freshWidget()
{
    LocationWidget widget;
    QVERIFY(!widget.fillFromCity);
    // A combo box usually selects its first entry when it is filled; -1 shows that the widget
    // leaves the city and the zone without a choice.
    QCOMPARE(widget.cityNameEdit->currentIndex(), -1);
    QCOMPARE(widget.timeZoneEdit->currentIndex(), -1);
    QCOMPARE(shownLatitude(widget), QStringLiteral("0 0 0 N"));
    QCOMPARE(shownLongitude(widget), QStringLiteral("0 0 0 E"));
    QVERIFY(widget.dstOnRuleEdit->text().isEmpty());
    QVERIFY(widget.dstOnRuleEdit->isReadOnly());
    QCOMPARE(widget.latitudeMinutesEdit->maximum(), 59);
    // Latitude degrees need two digits and longitude degrees three, so equal widths do not come
    // about by themselves.
    QCOMPARE(widget.latitudeDegreesEdit->minimumWidth(), widget.longitudeDegreesEdit->minimumWidth());
}

void tst_LocationWidget::ruleTexts_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<bool>("start");
    QTest::addColumn<QString>("text");
    // The rows cover both ways to name a day, the last weekday of a month and the first one on or
    // after a date, and the three time bases: UTC, local standard time, and local clock time,
    // which gets no suffix.
    QTest::newRow("EU start") << "EU" << true << "Last Sunday of March at 01:00 UTC";
    QTest::newRow("US start") << "US" << true << "First Sunday on or after March 8 at 02:00";
    // 24:00 is the end of that Thursday. Shown as 00:00 it would seem to be a whole day earlier.
    QTest::newRow("Jordan start") << "Jordan" << true << "Last Thursday of March at 24:00";
    QTest::newRow("Australia end") << "Australia" << false
                                   << "First Sunday on or after April 1 at 02:00 Local Standard Time";
    // An empty rule name yields rules without content, and their text must be empty too.
    QTest::newRow("none") << "" << true << "";
}

void tst_LocationWidget::ruleTexts()
{
    QFETCH(QString, rule);
    QFETCH(bool, start);
    const DstRules rules = CityModel::instance()->dstRules(rule);
    // QTEST takes the expected value straight from the "text" column, so that column has no
    // QFETCH.
    QTEST(LocationWidget::dstRuleText(start ? rules.start : rules.end), "text");
}

void tst_LocationWidget::choosingAdelaideFillsEverything()
{
    LocationWidget widget;
    widget.fillFromCity = true;
    QSignalSpy changed(&widget, &LocationWidget::cityChanged);
    QSignalSpy enabled(&widget, &LocationWidget::dstEnabledChanged);
    const int row = cityRow(QStringLiteral("Adelaide, Australia"));
    QVERIFY(row >= 0);
    widget.cityNameEdit->setCurrentIndex(row);
    // Filling changes many fields, yet each signal comes once: the changes the widget makes itself
    // must not be reported as further choices.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(enabled.count(), 1);
    QCOMPARE(shownLatitude(widget), QStringLiteral("34 55 43 S"));
    QCOMPARE(shownLongitude(widget), QStringLiteral("138 35 55 E"));
    QCOMPARE(widget.timeZoneEdit->currentText(), QStringLiteral("(UTC+09:30) Adelaide"));
    QVERIFY(widget.dstEnableEdit->isChecked());
    QCOMPARE(widget.dstOnRuleEdit->text(), QStringLiteral("First Sunday on or after October 1 at 02:00 Local Standard Time"));
    QCOMPARE(widget.dstOffRuleEdit->text(), QStringLiteral("First Sunday on or after April 1 at 02:00 Local Standard Time"));
    // Filling writes to the same fields whose change by a user drops the city, so the choice has
    // to survive its own fill.
    QCOMPARE(widget.cityNameEdit->currentIndex(), row);
    QCOMPARE(widget.locationData(), adelaide());
}

void tst_LocationWidget::withoutFillOnlyTheCityChanges()
{
    LocationWidget widget;
    QSignalSpy changed(&widget, &LocationWidget::cityChanged);
    widget.cityNameEdit->setCurrentIndex(cityRow(QStringLiteral("Adelaide, Australia")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(shownLatitude(widget), QStringLiteral("0 0 0 N"));
    QCOMPARE(widget.timeZoneEdit->currentIndex(), -1);
    QVERIFY(widget.dstOnRuleEdit->text().isEmpty());
    // The location read back is Adelaide's although the fields still show zeros, so here it comes
    // from the chosen city and not from the fields.
    QCOMPARE(widget.locationData(), adelaide());
}

void tst_LocationWidget::typedCoordinatesDeselectAndReselect()
{
    LocationWidget widget;
    widget.fillFromCity = true;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    const int row = cityRow(QStringLiteral("Adelaide, Australia"));
    widget.cityNameEdit->setCurrentIndex(row);
    // Both spies start after the city was chosen, so they count only what the typing causes.
    QSignalSpy cityChanged(&widget, &LocationWidget::cityChanged);
    QSignalSpy custom(&widget, &LocationWidget::customLocationChanged);
    // One second away from the city's 43 is enough to make this a place of its own.
    typeInto(widget.latitudeSecondsEdit, 44);
    QCOMPARE(widget.cityNameEdit->currentIndex(), -1);
    QCOMPARE(custom.count(), 1);
    // The time zone and the rules stay.
    QCOMPARE(widget.timeZoneEdit->currentText(), QStringLiteral("(UTC+09:30) Adelaide"));
    QVERIFY(!widget.dstOnRuleEdit->text().isEmpty());
    const LocationData typed = widget.locationData();
    QCOMPARE(typed.latitude, coord(1, 34, 55, 44));
    // Only the coordinate was replaced; the name of the rules still comes from the zone that
    // stayed selected.
    QCOMPARE(typed.name, QStringLiteral("Australia"));
    QVERIFY(typed.daylightSaving);
    // Typing the old value again finds the city from its coordinates. This counts as a second
    // custom change and not as a choice of city, so cityChanged stays at 0.
    typeInto(widget.latitudeSecondsEdit, 43);
    QCOMPARE(widget.cityNameEdit->currentIndex(), row);
    QCOMPARE(custom.count(), 2);
    QCOMPARE(cityChanged.count(), 0);
}

void tst_LocationWidget::typedCoordinatesBeyondTheEarthAreNotTaken_data()
{
    QTest::addColumn<QString>("degrees");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<int>("degreeValue");
    // The box itself allows 90 degrees. Adelaide's minutes and seconds stay in place, which makes
    // 90 55 43 and lies beyond the pole; in the next row 180 35 55 passes the date line.
    QTest::newRow("latitude 90 30") << "latitudeDegreesEdit" << "latitudeMinutesEdit" << 90;
    QTest::newRow("longitude 180 1") << "longitudeDegreesEdit" << "longitudeMinutesEdit" << 180;
}

void tst_LocationWidget::typedCoordinatesBeyondTheEarthAreNotTaken()
{
    QFETCH(QString, degrees);
    QFETCH(QString, minutes);
    QFETCH(int, degreeValue);
    LocationWidget widget;
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.setLocationData(adelaide());
    // The boxes are looked up by object name, which lets one test body serve both rows.
    auto *degreesBox = widget.findChild<QSpinBox *>(degrees);
    auto *minutesBox = widget.findChild<QSpinBox *>(minutes);
    QSignalSpy custom(&widget, &LocationWidget::customLocationChanged);
    typeInto(degreesBox, degreeValue);
    // Kept as typed, refused on the field, not taken.
    QCOMPARE(custom.count(), 0);
    QCOMPARE(degreesBox->value(), degreeValue);
    QVERIFY(!FieldRefusal::reason(degreesBox).isEmpty());
    QVERIFY(widget.refusesTyping());
    // While a field is refused, the location read back stays the last accepted one, even though
    // the box shows the new degrees.
    QCOMPARE(widget.locationData(), adelaide());
    // Exactly the pole or the date line is taken, and the reason goes, whichever field brought it
    // back.
    typeInto(minutesBox, 0);
    // replace alters the string minutes itself; minutesBox was looked up before, so the old name
    // is no longer needed.
    QSpinBox *secondsBox = widget.findChild<QSpinBox *>(minutes.replace(QStringLiteral("Minutes"), QStringLiteral("Seconds")));
    // With the minutes at 0 the seconds still exceed the limit, as in 90 0 43. Only this step
    // reaches exactly 90 or 180 and lifts the refusal shown on the degrees box.
    typeInto(secondsBox, 0);
    QCOMPARE(FieldRefusal::reason(degreesBox), QString());
    QVERIFY(!widget.refusesTyping());
    QCOMPARE(degreesBox->value(), degreeValue);
    QVERIFY(!custom.isEmpty());
    QCOMPARE(degrees.startsWith(QLatin1String("latitude")) ? widget.locationData().latitude.degrees
                                                           : widget.locationData().longitude.degrees,
             quint8(degreeValue));
}

void tst_LocationWidget::otherTimeZoneDeselectsTheCity()
{
    LocationWidget widget;
    widget.fillFromCity = true;
    widget.cityNameEdit->setCurrentIndex(cityRow(QStringLiteral("Adelaide, Australia")));
    const QString onRule = widget.dstOnRuleEdit->text();
    QSignalSpy zoneChanged(&widget, &LocationWidget::timeZoneChanged);
    // A zone is found by its offset in minutes together with its rule name, since zones with the
    // same offset can follow different rules.
    widget.timeZoneEdit->setCurrentIndex(TimeZoneModel::instance()->indexOf(60, QStringLiteral("EU")).row());
    QCOMPARE(zoneChanged.count(), 1);
    QCOMPARE(widget.cityNameEdit->currentIndex(), -1);
    // The rule fields keep their text when only the zone changes, while the location read back
    // below takes the rules of the new zone.
    QCOMPARE(widget.dstOnRuleEdit->text(), onRule);
    const LocationData location = widget.locationData();
    QCOMPARE(location.gmtOffset, qint16(60));
    QCOMPARE(location.name, QStringLiteral("EU"));
    QCOMPARE(location.daylightSavingStart, CityModel::instance()->dstRules(QStringLiteral("EU")).start);
    // A change of zone drops the city but leaves the coordinates as they were.
    QCOMPARE(location.latitude, coord(1, 34, 55, 43));
}

void tst_LocationWidget::setLocationDataShowsTheCity()
{
    LocationWidget widget;
    QSignalSpy changed(&widget, &LocationWidget::cityChanged);
    widget.setLocationData(adelaide());
    // A location set by code is not a choice by the user, so it must not be signalled as one.
    QCOMPARE(changed.count(), 0);
    // The location carries no city name, so the widget has to find the city from the other values.
    QCOMPARE(widget.cityNameEdit->currentText(), QStringLiteral("Adelaide, Australia"));
    QCOMPARE(widget.timeZoneEdit->currentText(), QStringLiteral("(UTC+09:30) Adelaide"));
    QVERIFY(widget.dstEnableEdit->isEnabled());
    QVERIFY(widget.dstEnableEdit->isChecked());
    QVERIFY(widget.dstOnRuleEdit->isEnabled());
    QCOMPARE(widget.locationData(), adelaide());
}

void tst_LocationWidget::otherOffsetShowsNoCity()
{
    LocationWidget widget;
    LocationData location = adelaide();
    // 600 minutes are UTC+10:00. The coordinates are still Adelaide's, so this shows that a city
    // must match in offset as well as in position.
    location.gmtOffset = 600;
    widget.setLocationData(location);
    QCOMPARE(widget.cityNameEdit->currentIndex(), -1);
    QCOMPARE(shownLatitude(widget), QStringLiteral("34 55 43 S"));
    QVERIFY(widget.timeZoneEdit->currentText().startsWith(QStringLiteral("(UTC+10:00) Canberra")));
    QCOMPARE(widget.locationData().gmtOffset, qint16(600));
}

void tst_LocationWidget::emptyRuleNameClearsTheRules()
{
    LocationWidget widget;
    // Adelaide comes first so that there are rule texts and a check mark to be cleared.
    widget.setLocationData(adelaide());
    LocationData location;
    location.latitude = coord(0, 5, 6, 23);
    location.longitude = coord(0, 7, 22, 0);
    location.gmtOffset = 60;
    // Set on purpose although no rule name is given: without rules the box must end up disabled
    // and unchecked all the same.
    location.daylightSaving = true;
    widget.setLocationData(location);
    QCOMPARE(widget.cityNameEdit->currentText(), QStringLiteral("Aba, Nigeria"));
    QVERIFY(!widget.dstEnableEdit->isEnabled());
    QVERIFY(!widget.dstEnableEdit->isChecked());
    QVERIFY(widget.dstOnRuleEdit->text().isEmpty());
    QVERIFY(widget.dstOffRuleEdit->text().isEmpty());
    // A location without hemispheres shows none and reads back north and east.
    LocationData unset;
    widget.setLocationData(unset);
    // No entry is selected, in contrast to a new widget, which shows N; reading back must cope
    // with that and gives flag 0, north.
    QCOMPARE(widget.headingFromEquatorEdit->currentIndex(), -1);
    QCOMPARE(widget.locationData().latitude.flag, quint8(0));
}

// Supplies a main function with the application object that widgets need before the first one is
// built.
QTEST_MAIN(tst_LocationWidget)
#include "tst_locationwidget.moc"
