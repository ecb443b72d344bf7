#pragma once

#include "lx_objects/deviceaddress.h"

#include <memory>

// A macro of a cue: a type and a value, or for type 5 a device address. setMacroType makes or
// drops the address.
class CueMacro
{
public:
    static constexpr quint32 TypeCode = 274;
    static quint32 typeId() { return TypeCode; }
    static constexpr qint32 AddressType = 5;

    CueMacro() = default;
    CueMacro(const CueMacro &other);
    CueMacro &operator=(const CueMacro &other);
    CueMacro(CueMacro &&) noexcept = default;
    CueMacro &operator=(CueMacro &&) noexcept = default;
    ~CueMacro();

    qint32 macroType() const { return m_macroType; }
    void setMacroType(qint32 type);

    qint32 macroValue = 0;
    // Null unless the type is 5.
    DeviceAddress *address() { return m_address.get(); }
    const DeviceAddress *address() const { return m_address.get(); }

    void load(InStream &in);
    void save(OutStream &out) const;

    // The form of cues up to version 90: type and a 32-bit value.
    void loadOldForm(InStream &in);

private:
    void takeWord(quint32 word);

    qint32 m_macroType = 0;
    std::unique_ptr<DeviceAddress> m_address;
};
