/*
 * Streams the tab state together with the template for a new interface and its pages.
 */
#include "lx_interface/interfacemanagerstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 InterfaceManagerState::typeId() const
{
    return TypeCode;
}

InterfaceManagerState *InterfaceManagerState::clone() const
{
    return new InterfaceManagerState(*this);
}

void InterfaceManagerState::load(InStream &in)
{
    const quint16 v = in.version();
    AbstractTabBarState::load(in);
    // Reset first, because a stream older than 107 has no template and would leave the previous
    // one in place. Version 80, for instance, gives a default template but still reads newPages.
    m_newInterface = NewInterfaceData();
    if (v >= 107)
        Archive::readRecord(in, m_newInterface);
    newPages.clear();
    if (v >= 75)
        Archive::readElement(in, newPages);
}

void InterfaceManagerState::save(OutStream &out)
{
    AbstractTabBarState::save(out);
    Archive::writeRecord(out, m_newInterface);
    Archive::writeElement(out, newPages);
}

void InterfaceManagerState::resetNewInterface(const NewInterfaceData &from)
{
    m_newInterface = from;
    // The pages and switchers of the source are replaced after the copy; newPages is not touched.
    m_newInterface.pages.assign(1, NewInterfacePageData());
    m_newInterface.switcherIds.clear();
}
