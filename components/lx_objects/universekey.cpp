/*
 * Reads and writes a universe key as its kind followed by an address whose layout the kind
 * settles. Both directions ask addressForm, so they agree on the widths; a new layout needs a case
 * in both switches.
 */
#include "lx_objects/universekey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

enum class AddressForm { NumberAndSub, WideNumber, ShortNumber };

AddressForm addressForm(qint32 kind)
{
    switch (kind) {
    case 8:
    case 128:
    case 256: return AddressForm::NumberAndSub;
    case 64: return AddressForm::WideNumber;
    // Kinds not listed, the unset 65535 included, store a single 16-bit number.
    default: return AddressForm::ShortNumber;
    }
}

} // namespace

void readUniverseKey(InStream &in, UniverseKey &key)
{
    quint32 kind = 0;
    in >> kind;
    key.kind = qint32(kind);
    // Two of the layouts do not store subNumber, so a reused key would keep an old one and compare
    // unequal.
    key.number = 0;
    key.subNumber = 0;
    switch (addressForm(key.kind)) {
    case AddressForm::NumberAndSub: {
        quint32 number = 0;
        quint16 sub = 0;
        in >> number >> sub;
        key.number = qint32(number);
        key.subNumber = qint16(sub);
        break;
    }
    case AddressForm::WideNumber: {
        quint32 number = 0;
        in >> number;
        key.number = qint32(number);
        break;
    }
    case AddressForm::ShortNumber: {
        quint16 number = 0;
        in >> number;
        // Widened without a sign: a stored 0xFFFF becomes 65535 here, but -1 in subNumber above.
        key.number = number;
        break;
    }
    }
}

void writeUniverseKey(OutStream &out, const UniverseKey &key)
{
    out << quint32(key.kind);
    switch (addressForm(key.kind)) {
    case AddressForm::NumberAndSub: out << quint32(key.number) << quint16(key.subNumber); break;
    case AddressForm::WideNumber: out << quint32(key.number); break;
    case AddressForm::ShortNumber: out << quint16(key.number); break;
    }
}

int channelCount(const UniverseKey &key)
{
    return key.kind == 256 ? 1536 : 512;
}
