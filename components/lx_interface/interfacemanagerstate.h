#pragma once

#include "lx_interface/newinterfacedata.h"
#include "lx_objects/abstracttabbarstate.h"

#include <map>

// The interface view's tabs (interface documents, array 22) and the template of a new interface
// (slot 3 of the view states).
class InterfaceManagerState : public AbstractTabBarState
{
public:
    static constexpr quint32 TypeCode = 262;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceManagerState *clone() const override;

    NewInterfaceData &newInterface() { return m_newInterface; }
    const NewInterfaceData &newInterface() const { return m_newInterface; }
    // Takes from, then keeps exactly one default page and no switchers.
    void resetNewInterface(const NewInterfaceData &from);

    std::map<quint32, NewInterfacePageData> newPages;

private:
    NewInterfaceData m_newInterface;
};
