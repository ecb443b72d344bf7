/*
 * Streams one output universe: its owner, the tagged key, the settings that go with the key's
 * kind, and two sets. The key has to come before the settings, because kinds 4 and 16 each have a
 * part of their own and other kinds have none. Where an old stream lacks a value, load puts in a
 * default or leaves the set empty, and save writes a single form.
 */
#include "lx_objects/universe.h"

#include "lx_objects/recordstreaming.h"

namespace {
constexpr qint32 SettingKind = 4;
constexpr qint32 LevelKind = 16;
} // namespace

Universe::Universe() = default;

Universe::Universe(quint32 controllerId, const UniverseKey &key) : controllerId(controllerId), key(key)
{
    // The table and the trailing byte match what load gives a universe of this kind from a stream
    // up to version 27.
    if (key.kind == LevelKind) {
        settingByte = 100;
        levelTable.fill(255);
        trailingByte = 3;
    }
}

quint32 Universe::typeId() const
{
    return TypeCode;
}

Universe *Universe::clone() const
{
    return new Universe(*this);
}

bool Universe::removeGvjPatch(const GvjPatchRecord &record)
{
    return gvjPatches.erase(record) > 0;
}

void Universe::load(InStream &in)
{
    const quint16 v = in.version();
    in >> controllerId;
    in.readOpeningTag(UniverseKey::TypeCode);
    readUniverseKey(in, key);
    in.readClosingTag(UniverseKey::TypeCode);
    if (key.kind == SettingKind) {
        if (v >= 251) {
            in >> settingByte;
        } else {
            bool flag = false;
            in >> flag;
            // Streams below version 251 hold a bool here; as 0 or 1 it fits the byte that save
            // writes.
            settingByte = flag ? 1 : 0;
        }
    } else if (key.kind == LevelKind) {
        in >> settingByte;
        if (v >= 25)
            readLevelTable(in);
        // Versions 25 to 27 do hold a table, which must be read to keep the stream in place, but
        // its levels then give way to 255.
        if (v <= 27)
            levelTable.fill(255);
        trailingByte = 3;
        if (v >= 254)
            in >> trailingByte;
    }
    idSet.clear();
    if (v >= 251)
        Archive::readElement(in, idSet);
    gvjPatches.clear();
    if (v >= 62)
        Archive::readElement(in, gvjPatches);
}

void Universe::readLevelTable(InStream &in)
{
    // The table has room for 512 levels; a longer one is damage.
    in.readOpeningTag(Archive::StreamCode::Array);
    // The bound keeps the loop inside levelTable, which is indexed without a check. In a fresh
    // object a count of 100 sets the first 100 levels and leaves the other 412 at 0.
    const quint32 count = RecordStreaming::readBoundedCount(in, LevelCount);
    for (quint32 i = 0; i < count; ++i)
        in >> levelTable[i];
    in.readClosingTag(Archive::StreamCode::Array);
}

void Universe::save(OutStream &out)
{
    out << controllerId;
    out.writeOpeningTag(UniverseKey::TypeCode, true);
    writeUniverseKey(out, key);
    out.writeClosingTag(UniverseKey::TypeCode);
    if (key.kind == SettingKind) {
        out << settingByte;
    } else if (key.kind == LevelKind) {
        out << settingByte;
        Archive::writeElement(out, levelTable);
        out << trailingByte;
    }
    Archive::writeElement(out, idSet);
    Archive::writeElement(out, gvjPatches);
}
