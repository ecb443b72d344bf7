/*
 * Reads the keyed DALI values from any of four stored forms chosen by stream version, then the
 * byte and the flag, and saves in the newest form only. Each form ends up in the same map, so the
 * rest of the program need not know the version.
 */
#include "lx_objects/daliel.h"

#include "lx_objects/recordstreaming.h"

namespace {

// Form kind 2, for example, is followed by two bytes that go under keys 0 and 4. An unknown kind
// reads nothing more and leaves the map empty.
void readFormByKind(InStream &in, std::map<quint8, quint8> &values)
{
    quint8 formKind = 0;
    in >> formKind;
    // Which keys the stored bytes go under, by form kind.
    static const std::map<quint8, std::vector<quint8>> keysByForm = {{0, {0}}, {1, {1, 2, 3}}, {2, {0, 4}}};
    const auto it = keysByForm.find(formKind);
    if (it == keysByForm.end())
        return;
    for (quint8 key : it->second)
        in >> values[key];
}

void readOldElements(InStream &in, std::map<quint8, quint8> &values)
{
    in.readOpeningTag(Archive::StreamCode::Map);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        quint8 key = 0, value = 0;
        // Each old element carries a bool that has no place in the map; it is read to stay in
        // step.
        bool dropped = false;
        in >> key;
        in.readOpeningTag(DaliEl::OldElementCode);
        in >> value >> dropped;
        in.readClosingTag(DaliEl::OldElementCode);
        values[key] = value;
    }
    in.readClosingTag(Archive::StreamCode::Map);
}

} // namespace

void DaliEl::load(InStream &in)
{
    const quint16 v = in.version();
    values.clear();
    if (v <= 119)
        in >> values[0];
    else if (v <= 172)
        readFormByKind(in, values);
    else if (v == 194)
        readOldElements(in, values);
    else
        Archive::readElement(in, values);
    in >> byteValue;
    // Before version 195 no flag was stored, so it is derived: true when key 5 or 6 is present.
    // The forms up to version 172 have neither key and give false.
    if (v >= 195)
        in >> flag;
    else
        flag = values.count(5) > 0 || values.count(6) > 0;
}

void DaliEl::save(OutStream &out) const
{
    Archive::writeElement(out, values);
    out << byteValue << flag;
}
