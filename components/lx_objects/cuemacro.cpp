/*
 * Streams and copies a cue macro whose payload is either a device address or a plain number.
 * setMacroType decides which by making or dropping the address, and the reading and writing code
 * then goes by whether the address exists. The type therefore has to be set before any payload is
 * read.
 */
#include "lx_objects/cuemacro.h"

#include "streams/instream.h"
#include "streams/outstream.h"

CueMacro::CueMacro(const CueMacro &other)
    : macroValue(other.macroValue),
      m_macroType(other.m_macroType),
      m_address(other.m_address ? std::make_unique<DeviceAddress>() : nullptr)
{
    // The address is owned by one macro alone, so a copy gets its own object, filled from the
    // other.
    if (m_address)
        m_address->setAll(*other.m_address);
}

CueMacro &CueMacro::operator=(const CueMacro &other)
{
    if (this != &other) {
        // The copy is made first: if its allocation throws, this macro is still unchanged.
        CueMacro copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CueMacro::~CueMacro() = default;

void CueMacro::setMacroType(qint32 type)
{
    m_macroType = type;
    // Staying at type 5 keeps the address already there with its contents.
    if (type != AddressType)
        m_address.reset();
    else if (!m_address)
        m_address = std::make_unique<DeviceAddress>();
}

void CueMacro::takeWord(quint32 word)
{
    // Without an address the bits are taken as signed, so 0xFFFFFFFF becomes -1.
    if (m_address)
        m_address->setAll(DeviceAddress::fromPacked32(word));
    else
        macroValue = qint32(word);
}

void CueMacro::loadOldForm(InStream &in)
{
    quint16 type = 0;
    quint32 word = 0;
    in >> type >> word;
    setMacroType(type);
    takeWord(word);
}

void CueMacro::load(InStream &in)
{
    const quint16 v = in.version();
    quint16 type = 0;
    in >> type;
    setMacroType(type);
    if (v <= 119) {
        quint32 word = 0;
        in >> word;
        takeWord(word);
    } else if (v <= 176) {
        quint64 word = 0;
        in >> word;
        // Other types keep the low word, which is what they save.
        if (m_address)
            m_address->setAll(DeviceAddress::fromPacked64(word));
        else
            macroValue = qint32(quint32(word));
    } else if (m_address) {
        in.readOpeningTag(DeviceAddress::TypeCode);
        m_address->read(in);
        in.readClosingTag(DeviceAddress::TypeCode);
    } else {
        quint32 word = 0;
        in >> word;
        macroValue = qint32(word);
    }
}

void CueMacro::save(OutStream &out) const
{
    out << quint16(m_macroType);
    if (m_address) {
        writeEmbeddedDeviceAddress(out, *m_address);
    } else {
        out << quint32(macroValue);
    }
}
