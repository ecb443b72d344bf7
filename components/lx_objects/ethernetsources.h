#pragma once

#include "archive/objectbase.h"

#include <array>

// The Ethernet input sources of an imported project (misc object 5), carried unchanged.
class EthernetSources : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 106;
    static constexpr int SourceCount = 5;

    struct Source
    {
        qint32 sourceKind = 0;
        quint32 address = 0xE0000001; // 224.0.0.1
        qint16 sourceParameter = 0;
    };

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    EthernetSources *clone() const override;

    std::array<Source, SourceCount> sources{};
};
