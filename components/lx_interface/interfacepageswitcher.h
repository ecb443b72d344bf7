#pragma once

#include "lx_interface/renderableinterfaceobject.h"

#include "archive/objectbase.h"
#include "values/gradient.h"

#include <QString>

#include <vector>

// The navigation bar of an interface document, array 25 "interface_page_switcher": its page
// buttons (pages of array 24 by id), its clock and date, and the look a theme sets.
class InterfacePageSwitcher : public Archive::ObjectBase, public ThemedInterfaceObject
{
public:
    static constexpr quint32 TypeCode = 146;

    InterfacePageSwitcher();

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfacePageSwitcher *clone() const override;
    void render(InterfaceRenderer &renderer) override;
    void applyTheme(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme) override;

    // Dark grey fading to black at both ends; switchers share one data block until changed.
    static const Gradient &defaultBackground();

    QString name;
    quint32 number = 0;
    qint32 setting1 = 0; // stored as one byte
    qint32 setting2 = 3; // stored as one byte
    std::vector<quint32> pageIds;
    quint32 configurationId = 0xFFFFFFFF;
    Gradient backgroundGradient;
    double backgroundOpacity = 0.5;
    quint32 buttonFontSize = 11;
    QString fontFamily;
    QString buttonTextColour = QStringLiteral("#b2b2b2");
    QString buttonHighlight = QStringLiteral("#4682B4");
    double buttonHighlightOpacity = 0.5;
    bool showPageNames = true;
    bool showTime = false;
    bool showDate = false;
    QString timeFormat = QStringLiteral("hh:mm");
    QString dateFormat = QStringLiteral("d/M/yyyy");
    bool dateTimeAtEnd = true;
    quint32 dateTimeFontSize = 11;
};
