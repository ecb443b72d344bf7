#pragma once

#include "lx_interface/interfaceskin.h"

#include <QString>

#include <map>
#include <memory>

// The skins of a theme that belong together, by skin name.
class InterfaceSkinSet
{
public:
    static constexpr quint32 TypeCode = 149;

    InterfaceSkinSet() = default;
    // Deep: new skins with new properties.
    InterfaceSkinSet(const InterfaceSkinSet &other);
    InterfaceSkinSet &operator=(const InterfaceSkinSet &) = delete;

    // The body inside the set's tag; a skin read replaces one of the same name.
    void load(InStream &in);
    void save(OutStream &out) const;

    qint32 id = 0;
    std::map<QString, std::unique_ptr<InterfaceSkin>> skins;
};
