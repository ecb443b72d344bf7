#pragma once

#include "gui_kit/translatablewidget.h"
#include "model/geography.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QSpinBox;
class SearchableComboBox;

namespace Ui {

// The location form: city, latitude and longitude, GMT offset and the daylight-saving rows.
class LocationWidget
{
public:
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout = nullptr;
    QHBoxLayout *cityLayout = nullptr;
    QHBoxLayout *latLayout = nullptr;
    QHBoxLayout *longLayout = nullptr;
    QHBoxLayout *gmtOffsetLayout = nullptr;
    QHBoxLayout *dstOnLayout = nullptr;
    QHBoxLayout *dstOffLayout = nullptr;
    QLabel *cityLabel = nullptr;
    SearchableComboBox *cityNameEdit = nullptr;
    QLabel *latitudeLabel = nullptr;
    QSpinBox *latitudeDegreesEdit = nullptr;
    QLabel *latitudeDegreesLabel = nullptr;
    QSpinBox *latitudeMinutesEdit = nullptr;
    QLabel *latitudeMinutesLabel = nullptr;
    QSpinBox *latitudeSecondsEdit = nullptr;
    QLabel *latitudeSecondsLabel = nullptr;
    QComboBox *headingFromEquatorEdit = nullptr;
    QLabel *longitudeLabel = nullptr;
    QSpinBox *longitudeDegreesEdit = nullptr;
    QLabel *longitudeDegreesLabel = nullptr;
    QSpinBox *longitudeMinutesEdit = nullptr;
    QLabel *longitudeMinutesLabel = nullptr;
    QSpinBox *longitudeSecondsEdit = nullptr;
    QLabel *longitudeSecondsLabel = nullptr;
    QComboBox *headingFromPrimeMeridianEdit = nullptr;
    QLabel *gmtOffsetLabel = nullptr;
    QComboBox *timeZoneEdit = nullptr;
    QLabel *dstEnabledLabel = nullptr;
    QCheckBox *dstEnableEdit = nullptr;
    QLabel *dstOnRuleLabel = nullptr;
    QLineEdit *dstOnRuleEdit = nullptr;
    QLabel *dstOffRuleLabel = nullptr;
    QLineEdit *dstOffRuleEdit = nullptr;
};

} // namespace Ui

// Edits one LocationData: a city from the built-in list, which brings its coordinates, time zone
// and daylight-saving rules along when fillFromCity is set, or typed coordinates with a chosen
// time zone. Reads the process's CityModel and TimeZoneModel, which must exist first.
//
// Typed coordinates beyond 90 degrees of latitude or 180 of longitude (90° 30′, say, which the
// spin boxes alone would allow) stay as typed and are not taken: the field that made the total
// says why (FieldRefusal), and locationData() keeps the last coordinate taken.
class LocationWidget : public TranslatableWidget<QWidget, Ui::LocationWidget>
{
    Q_OBJECT

public:
    explicit LocationWidget(QWidget *parent = nullptr);
    ~LocationWidget() override;

    void setLocationData(const LocationData &location);
    LocationData locationData() const;
    // A coordinate field shows why it refused what was typed: the dialog must not take the form.
    bool refusesTyping() const;

    // "Last Sunday of March at 01:00 UTC"; empty for month 0.
    static QString dstRuleText(const DaylightSavingRule &rule);

    bool fillFromCity = false;

Q_SIGNALS:
    void cityChanged();
    void customLocationChanged();
    void timeZoneChanged();
    void dstEnabledChanged(bool enabled);

private:
    void onCityChanged();
    void onCustomLocationEdited();
    void onTimeZoneChanged();
    void readCoordinates(GeoCoord &latitude, GeoCoord &longitude) const;
    void showCoordinates(const GeoCoord &latitude, const GeoCoord &longitude);
    // False when total passes most: the field of fields that made it so says reason; true clears
    // a reason given earlier.
    bool takeTotal(QPointer<QSpinBox> &refused, const QList<QSpinBox *> &fields, int total, int most,
                   const QString &reason);
    void showRules(const DstRules *rules);
    void deselectCity();

    GeoCoord m_shownLatitude;
    GeoCoord m_shownLongitude;
    QPointer<QSpinBox> m_refusedLatitude;
    QPointer<QSpinBox> m_refusedLongitude;
};
