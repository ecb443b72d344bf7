/*
 * Defines a small value key that sorts by manufacturer, then device, then personality.
 */
#pragma once

#include <QtGlobal>

#include <tuple>

class InStream;
class OutStream;

// The RDM identity of a fixture type: manufacturer, device and personality.
struct RDMKey
{
    static constexpr quint32 TypeCode = 297;
    static quint32 typeId() { return TypeCode; }

    quint16 rdmManufacturer = 0xFFFF;
    quint16 rdmDevice = 0xFFFF;
    quint8 rdmPersonality = 255;

    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator<(const RDMKey &a, const RDMKey &b)
    {
        return std::tie(a.rdmManufacturer, a.rdmDevice, a.rdmPersonality)
               < std::tie(b.rdmManufacturer, b.rdmDevice, b.rdmPersonality);
    }
    // Equality follows from the ordering, so two keys are equal when neither sorts first; a field
    // left out of operator< would be ignored here as well.
    friend bool operator==(const RDMKey &a, const RDMKey &b) { return !(a < b) && !(b < a); }
};
