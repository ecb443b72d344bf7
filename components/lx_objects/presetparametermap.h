#pragma once

#include "lx_objects/colourgradient.h"

#include <QString>

#include <array>
#include <map>
#include <optional>

class InStream;
class OutStream;

// One named value of a custom preset: a number, a type and the data the type selects
// (0 a bool, 1 four int32, 2 three doubles and a byte, 3 three bytes, 4 a gradient, 5 and
// above nothing). Registered under "CustomPreset" with its own code.
class PresetValue
{
public:
    static constexpr quint32 TypeCode = 184;
    static quint32 typeId() { return TypeCode; }

    quint16 valueNumber = 0;

    quint16 valueType() const { return m_valueType; }
    // Clears the data; type 4 makes an empty gradient, any other type drops it.
    void setValueType(quint16 type);

    std::array<qint32, 4> ints{};       // type 0 (the bool in ints[0]), 1, 3 (bytes) and 2 (the byte)
    std::array<double, 3> doubles{};    // type 2
    ColourGradient *gradient() { return m_gradient ? &*m_gradient : nullptr; }
    const ColourGradient *gradient() const { return m_gradient ? &*m_gradient : nullptr; }

    void load(InStream &in);
    void save(OutStream &out) const;

private:
    quint16 m_valueType = 5;
    std::optional<ColourGradient> m_gradient;
};

// The named values of a custom preset and of a preset timeline element, by name.
struct PresetParameterMap
{
    static constexpr quint32 TypeCode = 183;
    static quint32 typeId() { return TypeCode; }

    std::map<QString, PresetValue> values;

    // The fields between the tags 183.
    void load(InStream &in);
    void save(OutStream &out) const;
};
