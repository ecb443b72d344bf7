#pragma once

#include "lx_interface/renderableinterfaceobject.h"

#include "archive/objectbase.h"
#include "values/gradient.h"

#include <QString>

#include <set>
#include <vector>

// The navigation buttons of an interface page: two kept settings and the buttons' bytes.
struct NavigationButtons
{
    static constexpr quint32 TypeCode = 144;
    static quint32 typeId() { return TypeCode; }

    qint32 setting1 = 0; // stored as one byte
    qint32 setting2 = 0; // stored as one byte
    std::vector<quint8> buttons;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A page of a touch-panel interface, array 24 "interface_page": its name, the number trigger
// actions call it by, its background, its controls (array 26) by id and kept settings.
class InterfacePage : public Archive::ObjectBase, public ThemedInterfaceObject
{
public:
    static constexpr quint32 TypeCode = 145;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfacePage *clone() const override;
    void render(InterfaceRenderer &renderer) override;
    // Pages take nothing from a theme.
    void applyTheme(const InterfaceTheme *, const InterfaceTheme *) override {}

    QString name;
    quint32 number = 0;
    quint32 setting1 = 0xFFFFFFFF;
    QString text1;
    Gradient backgroundGradient;
    quint32 setting2 = 0xFFFFFFFF;
    quint32 setting3 = 0xFFFFFFFF;
    qint32 setting4 = 2; // stored as one byte
    std::set<quint32> controlIds;
    quint32 setting5 = 0xFFFFFFFF;
    quint32 setting6 = 0xFFFFFFFF;
    QString text2;
    NavigationButtons navigationButtons;
};
