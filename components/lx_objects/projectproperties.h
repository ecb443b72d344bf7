#pragma once

#include "lx_objects/layoutproperties.h"
#include "lx_objects/locationdata.h"

#include "archive/objectbase.h"

#include <QString>

// The settings of an imported project, misc object 0: its names, where the installation is
// (the location data in the schedule view state's layout), the controller it designates,
// display formats and the canvas of its layout view.
class ProjectProperties : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 101;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ProjectProperties *clone() const override;

    // displayName when it is set, else name.
    QString shownName() const { return displayName.isEmpty() ? name : displayName; }

    QString name;
    QString displayName;
    QString textA;
    QString textB;
    quint32 valueA = 2;
    quint32 valueB = 0;
    LocationData location; // latitude, longitude, gmtOffset, time-zone name, the two rules, enabled
    qint32 defaultController = -1; // stored as uint32
    quint32 valueC = 0;
    bool flagA = false;
    qint32 valueD = 0;
    QString hexFormat1 = QStringLiteral("%X");
    QString hexFormat2 = QStringLiteral("%x");
    quint32 colour1 = 0xFFFF0000;
    quint32 colour2 = 0xFF0000FF;
    quint16 valueE = 0;
    QString textC;
    QString textD;
    QString textE;
    QString textF;
    LayoutProperties layout;
};
