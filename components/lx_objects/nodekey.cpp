/*
 * Streams a node key as type then serial, and registers it exactly once even when several threads
 * ask at the same time.
 */
#include "lx_objects/nodekey.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/registry.h"

#include <mutex>

void NodeKey::load(InStream &in)
{
    in >> type >> serial;
}

void NodeKey::save(OutStream &out) const
{
    out << type << serial;
}

void registerNodeKeyType()
{
    static std::once_flag registered;
    std::call_once(registered, [] {
        qRegisterMetaType<NodeKey>("NodeKey");
        Archive::Registry::registerFactory<NodeKey>(NodeKey::code);
    });
}
