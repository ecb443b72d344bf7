#pragma once

#include "archive/objectbase.h"

#include <array>

// The audio bus settings of an imported project (misc object 4), carried unchanged.
class AudioBuses : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 105;
    static constexpr int BusCount = 4;

    struct Bus
    {
        bool enabled = false;
        qint8 setting = 0;
    };

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    AudioBuses *clone() const override;

    std::array<Bus, BusCount> buses{};
};
