/*
 * Copies and streams a group of skins held by name. Each skin is written in its own tag after the
 * set's id and the count.
 */
#include "lx_interface/interfaceskinset.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

InterfaceSkinSet::InterfaceSkinSet(const InterfaceSkinSet &other) : id(other.id)
{
    for (const auto &[name, skin] : other.skins)
        skins[name] = std::make_unique<InterfaceSkin>(*skin);
}

void InterfaceSkinSet::load(InStream &in)
{
    quint32 storedId = 0;
    in >> storedId;
    // The id is signed in memory and unsigned in the stream: -1 is written as 0xFFFFFFFF and comes
    // back as -1.
    id = qint32(storedId);
    const quint32 count = RecordStreaming::readCount(in);
    skins.clear();
    for (quint32 i = 0; i < count; ++i) {
        auto skin = std::make_unique<InterfaceSkin>();
        in.readOpeningTag(InterfaceSkin::TypeCode);
        skin->load(in);
        in.readClosingTag(InterfaceSkin::TypeCode);
        // The map key is rebuilt from the skin's name. A skin renamed without moving its entry
        // would therefore be found under the new name after a save and load.
        const QString name = skin->name;
        skins[name] = std::move(skin);
    }
}

void InterfaceSkinSet::save(OutStream &out) const
{
    out << quint32(id) << quint32(skins.size());
    for (const auto &entry : skins) {
        out.writeOpeningTag(InterfaceSkin::TypeCode, true);
        entry.second->save(out);
        out.writeClosingTag(InterfaceSkin::TypeCode);
    }
}
