/*
 * Edits a geographic location through a city, coordinates, a time zone and the daylight saving
 * rules. setupUi builds the form, then the constructor fills the combo boxes and connects them.
 * setLocationData shows a location without emitting the widget's change signals, and locationData
 * reads one back, from the selected city if there is one and otherwise from the fields. A selected
 * city therefore takes precedence over the fields, so editing the coordinates looks the city up
 * again and choosing a zone deselects it. m_shownLatitude and m_shownLongitude hold the last
 * accepted coordinates, which are used instead of typed ones that are out of range.
 */
#include "shellwidgets/locationwidget.h"

#include "gui_kit/boundedspinbox.h"
#include "gui_kit/fieldrefusal.h"
#include "gui_kit/searchablecombobox.h"
#include "model/citymodel.h"
#include "model/timezonemodel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>

#include <utility>

namespace {

// Labels go into column 0 and rowLayout puts the fields of the same row into column 1. The text
// stays empty until retranslateUi, so that a language change has one place to set it.
QLabel *rowLabel(QWidget *form, QGridLayout *grid, int row, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label, row, 0);
    return label;
}

QHBoxLayout *rowLayout(QGridLayout *grid, int row, const char *name)
{
    auto *layout = new QHBoxLayout;
    layout->setObjectName(QLatin1String(name));
    grid->addLayout(layout, row, 1);
    return layout;
}

// The range starts at 0 because a coordinate has no sign here: the hemisphere box beside the
// fields carries it.
QSpinBox *spinBox(QWidget *form, QHBoxLayout *layout, const char *name, int maximum)
{
    auto *box = new BoundedSpinBox(form);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, maximum);
    layout->addWidget(box);
    return box;
}

QLabel *unitLabel(QWidget *form, QHBoxLayout *layout, const char *name)
{
    auto *label = new QLabel(form);
    label->setObjectName(QLatin1String(name));
    layout->addWidget(label);
    return label;
}

// Looks like a label but stays a line edit. It is read-only and takes no focus, because the rule
// text is derived from the location and is not typed.
QLineEdit *ruleEdit(QWidget *form, QHBoxLayout *layout, const char *name)
{
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QLatin1String(name));
    edit->setFrame(false);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(edit);
    return edit;
}

// Brings a coordinate to one number that can be compared with a limit: 51 degrees, 30 minutes and
// 26 seconds give 183600 + 1800 + 26 = 185426. The hemisphere flag is left out, so the same limit
// serves both sides.
int totalSeconds(const GeoCoord &coordinate)
{
    return coordinate.degrees * 3600 + coordinate.minutes * 60 + coordinate.seconds;
}

// Selects by the stored value, not by the position or the translated text. A value that no item
// holds gives index -1 and leaves the box without a selection. The signal is blocked because a
// hemisphere change would otherwise count as an edit by the user.
void selectData(QComboBox *box, int data)
{
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box->findData(data));
}

} // namespace

// Builds the form row by row, in the order of the tab chain. The texts come last, since
// retranslateUi touches nearly all the widgets made here and needs them to exist.
void Ui::LocationWidget::setupUi(QWidget *form)
{
    form->setObjectName(QStringLiteral("LocationWidget"));
    form->resize(480, 208);
    form->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridLayout = new QGridLayout(form);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    cityLabel = rowLabel(form, gridLayout, 3, "cityLabel");
    cityLayout = rowLayout(gridLayout, 3, "cityLayout");
    cityNameEdit = new SearchableComboBox(form);
    cityNameEdit->setObjectName(QStringLiteral("cityNameEdit"));
    cityLayout->addWidget(cityNameEdit);
    cityLayout->addStretch(1);

    latitudeLabel = rowLabel(form, gridLayout, 4, "latitudeLabel");
    latLayout = rowLayout(gridLayout, 4, "latLayout");
    // Each field has its own limit, which does not bound the whole: 90 degrees with 59 minutes and
    // 59 seconds can be entered and is past the pole. takeTotal tests the sum for that reason.
    latitudeDegreesEdit = spinBox(form, latLayout, "latitudeDegreesEdit", 90);
    latitudeDegreesLabel = unitLabel(form, latLayout, "latitudeDegreesLabel");
    latitudeMinutesEdit = spinBox(form, latLayout, "latitudeMinutesEdit", 59);
    latitudeMinutesLabel = unitLabel(form, latLayout, "latitudeMinutesLabel");
    latitudeSecondsEdit = spinBox(form, latLayout, "latitudeSecondsEdit", 59);
    latitudeSecondsLabel = unitLabel(form, latLayout, "latitudeSecondsLabel");
    headingFromEquatorEdit = new QComboBox(form);
    headingFromEquatorEdit->setObjectName(QStringLiteral("headingFromEquatorEdit"));
    latLayout->addWidget(headingFromEquatorEdit);
    latLayout->addStretch(1);

    longitudeLabel = rowLabel(form, gridLayout, 5, "longitudeLabel");
    longLayout = rowLayout(gridLayout, 5, "longLayout");
    // Up to 180 where latitude ends at 90, so the two degree fields would ask for different
    // widths; the constructor evens them out.
    longitudeDegreesEdit = spinBox(form, longLayout, "longitudeDegreesEdit", 180);
    longitudeDegreesLabel = unitLabel(form, longLayout, "longitudeDegreesLabel");
    longitudeMinutesEdit = spinBox(form, longLayout, "longitudeMinutesEdit", 59);
    longitudeMinutesLabel = unitLabel(form, longLayout, "longitudeMinutesLabel");
    longitudeSecondsEdit = spinBox(form, longLayout, "longitudeSecondsEdit", 59);
    longitudeSecondsLabel = unitLabel(form, longLayout, "longitudeSecondsLabel");
    headingFromPrimeMeridianEdit = new QComboBox(form);
    headingFromPrimeMeridianEdit->setObjectName(QStringLiteral("headingFromPrimeMeridianEdit"));
    longLayout->addWidget(headingFromPrimeMeridianEdit);
    longLayout->addStretch(1);

    gmtOffsetLabel = rowLabel(form, gridLayout, 6, "gmtOffsetLabel");
    gmtOffsetLayout = rowLayout(gridLayout, 6, "gmtOffsetLayout");
    timeZoneEdit = new QComboBox(form);
    timeZoneEdit->setObjectName(QStringLiteral("timeZoneEdit"));
    // The width is measured at the first show and kept, so entries added later do not widen the
    // box.
    timeZoneEdit->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    gmtOffsetLayout->addWidget(timeZoneEdit);
    gmtOffsetLayout->addStretch(1);

    dstEnabledLabel = rowLabel(form, gridLayout, 7, "dstEnabledLabel");
    auto *dstEnabledLayout = rowLayout(gridLayout, 7, "dstEnabledLayout");
    dstEnableEdit = new QCheckBox(form);
    dstEnableEdit->setObjectName(QStringLiteral("dstEnableEdit"));
    dstEnableEdit->setMinimumHeight(20);
    dstEnabledLayout->addWidget(dstEnableEdit);
    dstEnabledLayout->addStretch(1);

    dstOnRuleLabel = rowLabel(form, gridLayout, 8, "dstOnRuleLabel");
    dstOnLayout = rowLayout(gridLayout, 8, "dstOnLayout");
    dstOnRuleEdit = ruleEdit(form, dstOnLayout, "dstOnRuleEdit");
    dstOffRuleLabel = rowLabel(form, gridLayout, 9, "dstOffRuleLabel");
    dstOffLayout = rowLayout(gridLayout, 9, "dstOffLayout");
    dstOffRuleEdit = ruleEdit(form, dstOffLayout, "dstOffRuleEdit");
    // A row's label names its one field; the coordinate fields are named in retranslateUi.
    cityLabel->setBuddy(cityNameEdit);
    gmtOffsetLabel->setBuddy(timeZoneEdit);
    dstEnabledLabel->setBuddy(dstEnableEdit);
    dstOnRuleLabel->setBuddy(dstOnRuleEdit);
    dstOffRuleLabel->setBuddy(dstOffRuleEdit);
    retranslateUi(form);
}

// Sets texts only and changes no value or selection, so it can run again at any time after setupUi
// has made the widgets.
void Ui::LocationWidget::retranslateUi(QWidget *form)
{
    // Spelled out with their class, as lupdate reads them.
    form->setWindowTitle(QApplication::translate("LocationWidget", "Geographic Location"));
    cityLabel->setText(QApplication::translate("LocationWidget", "City"));
    latitudeLabel->setText(QApplication::translate("LocationWidget", "Latitude"));
    latitudeDegreesLabel->setText(QApplication::translate("LocationWidget", "Degrees"));
    latitudeMinutesLabel->setText(QApplication::translate("LocationWidget", "Minutes"));
    latitudeSecondsLabel->setText(QApplication::translate("LocationWidget", "Seconds"));
    longitudeLabel->setText(QApplication::translate("LocationWidget", "Longitude"));
    longitudeDegreesLabel->setText(QApplication::translate("LocationWidget", "Degrees"));
    longitudeMinutesLabel->setText(QApplication::translate("LocationWidget", "Minutes"));
    longitudeSecondsLabel->setText(QApplication::translate("LocationWidget", "Seconds"));
    gmtOffsetLabel->setText(QApplication::translate("LocationWidget", "GMT offset"));
    dstEnabledLabel->setText(QApplication::translate("LocationWidget", "DST enabled"));
    dstOnRuleLabel->setText(QApplication::translate("LocationWidget", "DST on rule"));
    dstOffRuleLabel->setText(QApplication::translate("LocationWidget", "DST off rule"));
    // A combo box reads its current item, which says nothing while none is chosen.
    cityNameEdit->setAccessibleName(QApplication::translate("LocationWidget", "City"));
    timeZoneEdit->setAccessibleName(QApplication::translate("LocationWidget", "GMT offset"));
    latitudeDegreesEdit->setAccessibleName(QApplication::translate("LocationWidget", "Latitude degrees"));
    latitudeMinutesEdit->setAccessibleName(QApplication::translate("LocationWidget", "Latitude minutes"));
    latitudeSecondsEdit->setAccessibleName(QApplication::translate("LocationWidget", "Latitude seconds"));
    headingFromEquatorEdit->setAccessibleName(QApplication::translate("LocationWidget", "North or south"));
    longitudeDegreesEdit->setAccessibleName(QApplication::translate("LocationWidget", "Longitude degrees"));
    longitudeMinutesEdit->setAccessibleName(QApplication::translate("LocationWidget", "Longitude minutes"));
    longitudeSecondsEdit->setAccessibleName(QApplication::translate("LocationWidget", "Longitude seconds"));
    headingFromPrimeMeridianEdit->setAccessibleName(QApplication::translate("LocationWidget", "East or west"));
}

LocationWidget::LocationWidget(QWidget *parent) : TranslatableWidget(parent)
{
    // The item data is the hemisphere flag of GeoCoord, 0 for north and east, 1 for south and
    // west. readCoordinates and showCoordinates go by this number, so the letters can be
    // translated freely.
    headingFromEquatorEdit->addItem(tr("N", "North"), 0);
    headingFromEquatorEdit->addItem(tr("S", "South"), 1);
    headingFromPrimeMeridianEdit->addItem(tr("E", "East"), 0);
    headingFromPrimeMeridianEdit->addItem(tr("W", "West"), 1);
    // Both degree fields get the wider of the two minimum widths, which lines up the minutes and
    // seconds of the two rows below each other.
    const int degreesWidth =
        qMax(latitudeDegreesEdit->minimumSizeHint().width(), longitudeDegreesEdit->minimumSizeHint().width());
    latitudeDegreesEdit->setMinimumWidth(degreesWidth);
    longitudeDegreesEdit->setMinimumWidth(degreesWidth);

    // Without a city model the box stays empty, and the rest of the widget works on coordinates
    // and zone alone.
    if (CityModel *cities = CityModel::instance())
        cityNameEdit->setModel(cities);
    // Giving a combo box a model makes it select the first entry. Going back to -1 keeps a new
    // widget from claiming a city nobody chose, and the same holds for the zone below.
    cityNameEdit->setCurrentIndex(-1);
    if (TimeZoneModel *zones = TimeZoneModel::instance())
        timeZoneEdit->setModel(zones);
    timeZoneEdit->setCurrentIndex(-1);
    // Gives the two remembered coordinates a starting value that matches the fields, so that the
    // first edit is compared with what is on screen.
    readCoordinates(m_shownLatitude, m_shownLongitude);

    // Connected only after the boxes are filled, so that none of the selections above runs a
    // handler or emits a change signal.
    connect(cityNameEdit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LocationWidget::onCityChanged);
    // editingFinished comes with Enter or when the field loses the focus. Following each keystroke
    // would test half-typed numbers and could refuse a total the user is still correcting.
    for (QSpinBox *box : {latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit, longitudeDegreesEdit,
                          longitudeMinutesEdit, longitudeSecondsEdit})
        connect(box, &QSpinBox::editingFinished, this, &LocationWidget::onCustomLocationEdited);
    for (QComboBox *box : {headingFromEquatorEdit, headingFromPrimeMeridianEdit})
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LocationWidget::onCustomLocationEdited);
    connect(timeZoneEdit, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &LocationWidget::onTimeZoneChanged);
    connect(dstEnableEdit, &QCheckBox::toggled, this, &LocationWidget::dstEnabledChanged);
}

LocationWidget::~LocationWidget()
{
    // The children go after this object is a plain QWidget; their last signals find no slot.
    for (QObject *child : children())
        disconnect(child, nullptr, this, nullptr);
}

// Describes one changeover in words, in the language and locale of the user. With weekday 0, month
// 3, day 8 and 120 minutes, an English locale gives "First Sunday on or after March 8 at 02:00";
// with day 0 the same rule reads "Last Sunday of March at 02:00".
QString LocationWidget::dstRuleText(const DaylightSavingRule &rule)
{
    // Month 0 or one past December gives an empty text, so a location without a rule leaves its
    // field blank.
    if (rule.month == 0 || rule.month > 12)
        return QString();
    const QLocale locale;
    // QLocale counts from Monday as 1 to Sunday as 7, while a rule may hold Sunday as 0, so 0
    // becomes 7. Larger numbers are held at 7, as dayName has no name for them.
    const QString weekday = locale.dayName(rule.weekday == 0 ? 7 : qMin<int>(rule.weekday, 7));
    const QString month = locale.monthName(rule.month);
    // Minutes since midnight become hours and minutes of two digits: 150 gives 02:30.
    const QString time = QStringLiteral("%1:%2")
                             .arg(rule.minutes / 60, 2, 10, QLatin1Char('0'))
                             .arg(rule.minutes % 60, 2, 10, QLatin1Char('0'));
    QString text = rule.day != 0
        ? QObject::tr("First %1 on or after %2 %3 at %4").arg(weekday, month, QString::number(rule.day), time)
        : QObject::tr("Last %1 of %2 at %3").arg(weekday, month, time);
    // Any other reference adds nothing, and the time then stands without a qualifier.
    if (rule.timeReference == 2)
        text += QStringLiteral(" UTC");
    else if (rule.timeReference == 1)
        text += QObject::tr(" Local Standard Time");
    return text;
}

// Takes the fields as they are, even when their total is out of range; the callers test that
// themselves.
void LocationWidget::readCoordinates(GeoCoord &latitude, GeoCoord &longitude) const
{
    const auto read = [](QComboBox *hemisphere, QSpinBox *degrees, QSpinBox *minutes, QSpinBox *seconds) {
        GeoCoord coordinate;
        // Without a selected hemisphere there is no item data, and the flag becomes 0, that is
        // north or east. The casts to quint8 lose nothing, as the largest value a field allows is
        // 180.
        coordinate.flag = hemisphere->currentIndex() < 0 ? 0 : quint8(hemisphere->currentData().toUInt());
        coordinate.degrees = quint8(degrees->value());
        coordinate.minutes = quint8(minutes->value());
        coordinate.seconds = quint8(seconds->value());
        return coordinate;
    };
    latitude = read(headingFromEquatorEdit, latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit);
    longitude = read(headingFromPrimeMeridianEdit, longitudeDegreesEdit, longitudeMinutesEdit, longitudeSecondsEdit);
}

// Replaces both coordinates at once and makes them the accepted ones. Nothing is emitted, so
// callers announce the change themselves where one is due.
void LocationWidget::showCoordinates(const GeoCoord &latitude, const GeoCoord &longitude)
{
    // A refusal belongs to the numbers about to be overwritten. Left in place, it would stay on a
    // field that now shows a valid coordinate.
    for (QPointer<QSpinBox> *refused : {&m_refusedLatitude, &m_refusedLongitude}) {
        if (*refused)
            FieldRefusal::clear(*refused);
        *refused = nullptr;
    }
    const auto show = [](const GeoCoord &coordinate, QComboBox *hemisphere, QSpinBox *degrees, QSpinBox *minutes,
                         QSpinBox *seconds) {
        selectData(hemisphere, coordinate.flag);
        for (const auto &field : {std::make_pair(degrees, coordinate.degrees), std::make_pair(minutes, coordinate.minutes),
                                  std::make_pair(seconds, coordinate.seconds)}) {
            // One blocker per field, alive for one pass of the loop, so listeners do not see a
            // coordinate that is half old and half new.
            const QSignalBlocker blocker(field.first);
            field.first->setValue(field.second);
        }
    };
    show(latitude, headingFromEquatorEdit, latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit);
    show(longitude, headingFromPrimeMeridianEdit, longitudeDegreesEdit, longitudeMinutesEdit, longitudeSecondsEdit);
    // Remembered so that onCustomLocationEdited can tell a real change from a field that was
    // merely left.
    m_shownLatitude = latitude;
    m_shownLongitude = longitude;
}

// A null pointer clears both texts, which is how callers say that no rule applies.
void LocationWidget::showRules(const DstRules *rules)
{
    dstOnRuleEdit->setText(rules ? dstRuleText(rules->start) : QString());
    dstOffRuleEdit->setText(rules ? dstRuleText(rules->end) : QString());
}

// With no city selected, locationData reads the coordinate and zone fields instead of the city's
// own data. The signal is blocked because the callers report the change that caused this.
void LocationWidget::deselectCity()
{
    const QSignalBlocker blocker(cityNameEdit);
    cityNameEdit->setCurrentIndex(-1);
}

// Shows a stored location. City, zone and DST box are set behind signal blockers, because their
// handlers would take this for a choice by the user, and onCityChanged could overwrite the
// coordinates and the zone.
void LocationWidget::setLocationData(const LocationData &location)
{
    {
        const QSignalBlocker blocker(cityNameEdit);
        const CityModel *cities = CityModel::instance();
        // The city is found by its coordinates alone, as LocationData carries no city name.
        // Whether its zone fits as well is tested at the end, once the zone is selected.
        const QModelIndex city = cities ? cities->indexOfLocation(location.latitude, location.longitude) : QModelIndex();
        cityNameEdit->setCurrentIndex(city.isValid() ? city.row() : -1);
    }
    showCoordinates(location.latitude, location.longitude);
    {
        const QSignalBlocker blocker(timeZoneEdit);
        const TimeZoneModel *zones = TimeZoneModel::instance();
        // The zone needs both the offset and the rule name, since zones of one offset can differ
        // in their daylight saving rule.
        const QModelIndex zone = zones ? zones->indexOf(location.gmtOffset, location.name) : QModelIndex();
        timeZoneEdit->setCurrentIndex(zone.isValid() ? zone.row() : -1);
    }
    // The name of a location is that of its daylight saving rule, as locationData shows when it
    // fills it. Empty means there is no rule, and then the box can neither be checked nor be used.
    const bool hasRule = !location.name.isEmpty();
    {
        const QSignalBlocker blocker(dstEnableEdit);
        dstEnableEdit->setEnabled(hasRule);
        dstEnableEdit->setChecked(hasRule && location.daylightSaving);
    }
    dstOnRuleEdit->setEnabled(location.daylightSaving);
    dstOffRuleEdit->setEnabled(location.daylightSaving);
    const DstRules rules{location.daylightSavingStart, location.daylightSavingEnd};
    showRules(hasRule ? &rules : nullptr);

    // A location may lie exactly on a known city and still use another offset or rule. The city is
    // then deselected, because locationData would return the city's zone and lose the stored one.
    // Without a selected zone the comparison runs against empty values.
    if (cityNameEdit->currentIndex() >= 0) {
        const QModelIndex city = cityNameEdit->model()->index(cityNameEdit->currentIndex(), 0);
        const int zoneRow = timeZoneEdit->currentIndex();
        const QModelIndex zone = zoneRow >= 0 ? timeZoneEdit->model()->index(zoneRow, 0) : QModelIndex();
        if (city.data(CityModel::GmtOffsetRole) != zone.data(TimeZoneModel::OffsetRole)
            || city.data(CityModel::DstRuleNameRole) != zone.data(TimeZoneModel::DstRuleNameRole))
            deselectCity();
    }
}

// Runs when a city is chosen. With fillFromCity set, its coordinates, zone and rules go into the
// fields before cityChanged is emitted, so listeners find the form complete.
void LocationWidget::onCityChanged()
{
    const int row = cityNameEdit->currentIndex();
    // Losing the selection is not a choice of a city: the fields keep their contents and no signal
    // goes out.
    if (row < 0)
        return;
    // Without fillFromCity the fields stay as they are and the listener decides what the choice
    // means.
    if (!fillFromCity) {
        Q_EMIT cityChanged();
        return;
    }
    const QModelIndex city = cityNameEdit->model()->index(row, 0);
    const QVariant latitude = city.data(CityModel::LatitudeRole);
    const QVariant longitude = city.data(CityModel::LongitudeRole);
    // A city without usable coordinates leaves the shown ones alone; taking the conversion anyway
    // would show a default coordinate as if it were the city's.
    if (latitude.canConvert<GeoCoord>() && longitude.canConvert<GeoCoord>())
        showCoordinates(latitude.value<GeoCoord>(), longitude.value<GeoCoord>());
    const QString ruleName = city.data(CityModel::DstRuleNameRole).toString();
    {
        // Unblocked, the new zone would run onTimeZoneChanged, which deselects the very city that
        // is being applied here.
        const QSignalBlocker blocker(timeZoneEdit);
        const TimeZoneModel *zones = TimeZoneModel::instance();
        const QModelIndex zone =
            zones ? zones->indexOf(city.data(CityModel::GmtOffsetRole).toInt(), ruleName) : QModelIndex();
        timeZoneEdit->setCurrentIndex(zone.isValid() ? zone.row() : -1);
    }
    // Rules stored with the city come first, and the lookup by rule name serves cities that only
    // name one. With neither, taken stays false and the DST fields are unchecked, disabled and
    // emptied.
    DstRules rules;
    bool taken = false;
    const QVariant stored = city.data(CityModel::DstRulesRole);
    if (stored.canConvert<DstRules>()) {
        rules = stored.value<DstRules>();
        taken = true;
    } else if (!ruleName.isEmpty() && CityModel::instance()) {
        rules = CityModel::instance()->dstRules(ruleName);
        taken = true;
    }
    dstEnableEdit->setEnabled(taken);
    // This box is not blocked: when its state changes, dstEnabledChanged goes out before
    // cityChanged.
    dstEnableEdit->setChecked(taken);
    dstOnRuleEdit->setEnabled(taken);
    dstOffRuleEdit->setEnabled(taken);
    showRules(taken ? &rules : nullptr);
    Q_EMIT cityChanged();
}

// True while one of the six number fields carries a reason, whether the field refused its own
// number or takeTotal put the reason there for the sum.
bool LocationWidget::refusesTyping() const
{
    for (const QSpinBox *box : {latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit, longitudeDegreesEdit,
                                longitudeMinutesEdit, longitudeSecondsEdit}) {
        if (!FieldRefusal::reason(box).isEmpty())
            return true;
    }
    return false;
}

// A total past the pole or the antimeridian stays as typed, is not taken and says so on the field
// that made it, until the total is back in range, whichever field brings it back.
bool LocationWidget::takeTotal(QPointer<QSpinBox> &refused, const QList<QSpinBox *> &fields, int total, int most,
                               const QString &reason)
{
    // The limit itself is accepted: 90 degrees exactly is 324000 seconds and passes, one second
    // more is refused.
    if (total > most) {
        if (!refused) {
            // The field just edited gets the reason. When the signal came from a hemisphere box or
            // from a field of the other coordinate, no field of this one made the total, so its
            // degrees are marked.
            auto *edited = qobject_cast<QSpinBox *>(sender());
            refused = fields.contains(edited) ? edited : fields.first();
        }
        // Again after the user typed there, which took the reason away; a number the field
        // itself refused keeps its own.
        auto *bounded = qobject_cast<BoundedSpinBox *>(refused.data());
        if (!bounded || bounded->refusal().isEmpty())
            FieldRefusal::show(refused, reason);
        return false;
    }
    if (refused) {
        // A number the field itself refused keeps its own reason.
        auto *bounded = qobject_cast<BoundedSpinBox *>(refused.data());
        if (!bounded || bounded->refusal().isEmpty())
            FieldRefusal::clear(refused);
        // Forgotten even if the field keeps a reason of its own, so that a later total can mark
        // whichever field is edited then.
        refused = nullptr;
    }
    return true;
}

// Handles an edit of any number or hemisphere. Both coordinates are tested each time, accepted
// ones are remembered, the city is looked up again and customLocationChanged follows. A refused
// coordinate does not hold back a change of the other.
void LocationWidget::onCustomLocationEdited()
{
    GeoCoord latitude;
    GeoCoord longitude;
    readCoordinates(latitude, longitude);
    const bool latitudeTaken =
        takeTotal(m_refusedLatitude, {latitudeDegreesEdit, latitudeMinutesEdit, latitudeSecondsEdit}, totalSeconds(latitude),
                  90 * 3600, tr("A latitude goes no further than 90 degrees."));
    const bool longitudeTaken =
        takeTotal(m_refusedLongitude, {longitudeDegreesEdit, longitudeMinutesEdit, longitudeSecondsEdit},
                  totalSeconds(longitude), 180 * 3600, tr("A longitude goes no further than 180 degrees."));
    // With one coordinate refused, the other is taken only when it changed.
    const bool changed = (latitudeTaken && !(latitude == m_shownLatitude)) || (longitudeTaken && !(longitude == m_shownLongitude));
    // For example, with the latitude refused and the longitude as before there is nothing new to
    // report. With the longitude changed as well, the code goes on with that and keeps the old
    // latitude.
    if ((!latitudeTaken || !longitudeTaken) && !changed)
        return;
    if (latitudeTaken)
        m_shownLatitude = latitude;
    if (longitudeTaken)
        m_shownLongitude = longitude;
    // From here on only accepted values count: a refused coordinate is replaced by its last
    // accepted one, so the city is not looked up from numbers that locationData would not return.
    latitude = m_shownLatitude;
    longitude = m_shownLongitude;
    {
        // Selecting the city unblocked would run onCityChanged, which could replace the zone and
        // the rules although only the coordinates were edited.
        const QSignalBlocker blocker(cityNameEdit);
        const CityModel *cities = CityModel::instance();
        const QModelIndex city = cities ? cities->indexOfLocation(latitude, longitude) : QModelIndex();
        cityNameEdit->setCurrentIndex(city.isValid() ? city.row() : -1);
    }
    Q_EMIT customLocationChanged();
}

// locationData prefers a selected city and would return that city's zone, so the city has to go
// before listeners hear of the change and read the location.
void LocationWidget::onTimeZoneChanged()
{
    deselectCity();
    Q_EMIT timeZoneChanged();
}

// Builds the location from one of two sources: the selected city's model data, or the coordinate
// and zone fields when no city is selected. Values that the source lacks keep the defaults of
// LocationData.
LocationData LocationWidget::locationData() const
{
    LocationData location;
    // Both tests are needed for an editable box, where the index can remain on a city although its
    // text has been cleared. The fields are read in that case.
    if (!cityNameEdit->currentText().isEmpty() && cityNameEdit->currentIndex() >= 0) {
        const QModelIndex city = cityNameEdit->model()->index(cityNameEdit->currentIndex(), 0);
        const QVariant latitude = city.data(CityModel::LatitudeRole);
        const QVariant longitude = city.data(CityModel::LongitudeRole);
        if (latitude.canConvert<GeoCoord>() && longitude.canConvert<GeoCoord>()) {
            location.latitude = latitude.value<GeoCoord>();
            location.longitude = longitude.value<GeoCoord>();
        }
        location.gmtOffset = qint16(city.data(CityModel::GmtOffsetRole).toInt());
        location.name = city.data(CityModel::DstRuleNameRole).toString();
        const QVariant rules = city.data(CityModel::DstRulesRole);
        if (rules.canConvert<DstRules>()) {
            location.daylightSavingStart = rules.value<DstRules>().start;
            location.daylightSavingEnd = rules.value<DstRules>().end;
            // Set because a rule was found and not read from dstEnableEdit, whose changes are
            // reported by dstEnabledChanged.
            location.daylightSaving = true;
        }
        return location;
    }
    GeoCoord latitude;
    GeoCoord longitude;
    readCoordinates(latitude, longitude);
    // Coordinates that were refused are not read back.
    location.latitude = totalSeconds(latitude) > 90 * 3600 ? m_shownLatitude : latitude;
    // Typing 180 degrees and 30 seconds gives 648030, more than 648000, so the last accepted
    // longitude is returned while the field still shows the typed one.
    location.longitude = totalSeconds(longitude) > 180 * 3600 ? m_shownLongitude : longitude;
    const int zoneRow = timeZoneEdit->currentIndex();
    // Without a zone the offset and the name are not filled in here, and the rule lookup below
    // depends on that name.
    if (zoneRow >= 0) {
        const QModelIndex zone = timeZoneEdit->model()->index(zoneRow, 0);
        location.gmtOffset = qint16(zone.data(TimeZoneModel::OffsetRole).toInt());
        location.name = zone.data(TimeZoneModel::DstRuleNameRole).toString();
    }
    // The zone gives only the name of its rule; the dates come from the city model, so without one
    // the location carries the name but no start and end from here.
    if (!location.name.isEmpty() && CityModel::instance()) {
        const DstRules rules = CityModel::instance()->dstRules(location.name);
        location.daylightSavingStart = rules.start;
        location.daylightSavingEnd = rules.end;
        location.daylightSaving = true;
    }
    return location;
}
