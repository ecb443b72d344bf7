#pragma once

#include "lx_interface/interfaceconfigurationheader.h"
#include "lx_interface/renderableinterfaceobject.h"

#include "archive/objectbase.h"

#include <set>
#include <vector>

// A touch-panel interface document of an imported project, array 22 "interface_configuration":
// its header, its pages (array 24) and page switchers (array 25) by id, and kept settings.
// Each object made by the default constructor takes the next number of a process-wide counter
// as its serial; copies keep it. The upgrade of old projects uses fontId, setFontId and
// removePageSwitcher.
class InterfaceConfiguration : public Archive::ObjectBase, public RenderableInterfaceObject
{
public:
    static constexpr quint32 TypeCode = 136;

    InterfaceConfiguration();
    InterfaceConfiguration(const InterfaceConfiguration &other);

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceConfiguration *clone() const override;
    void render(InterfaceRenderer &renderer) override;

    // 0xFFFFFFFF for a slot without font.
    quint32 fontId(quint8 key) const;
    // 0xFFFFFFFF erases the slot; another id is set only in an empty slot.
    void setFontId(quint8 key, quint32 id);
    void removePageSwitcher(quint32 id) { pageSwitcherIds.erase(id); }

    quint32 serial() const { return m_serial; }

    InterfaceConfigurationHeader header;
    quint32 setting1 = 0;
    quint32 setting2 = 0xFFFFFFFF;
    std::vector<quint32> pageIds;
    std::set<quint32> pageSwitcherIds;
    quint32 setting3 = 0xFFFFFFFF;
    QString text1;
    qint32 setting4 = 3; // stored as one byte
    qint32 setting5 = 0;
    bool flag1 = false;

private:
    quint32 m_serial;
};
