#pragma once

#include "archive/directory.h"
#include "archive/objectbase.h"
#include "streams/instream.h"
#include "streams/outstream.h"

// The type code of one ArchiveDirectory; the class that owns the directory specialises it, e.g.
//   template <> struct ArchiveDirectoryCode<Vesk::Playlist, 5> { static constexpr quint32 value = 404; };
template <typename T, Archive::ArrayId N>
struct ArchiveDirectoryCode;

// A directory of the objects of type T in array N that is itself a stored object. Its stored form
// is the empty ObjectBase part (code 52) and the DirectoryBase part (code 53) holding both maps:
// order key -> id and id -> order key, each as a map in increasing key.
template <typename T, Archive::ArrayId N>
class ArchiveDirectory : public Archive::ObjectBase, public Directory<T, N>
{
public:
    static constexpr quint32 ObjectBaseCode = 52;
    static constexpr quint32 DirectoryBaseCode = 53;
    static constexpr quint32 MapCode = 8;

    quint32 typeId() const override { return ArchiveDirectoryCode<T, N>::value; }

    ArchiveDirectory *clone() const override { return new ArchiveDirectory(*this); }

    void save(OutStream &out) override
    {
        out.writeOpeningTag(ObjectBaseCode, true);
        out.writeClosingTag(ObjectBaseCode);
        out.writeOpeningTag(DirectoryBaseCode, true);
        out.writeOpeningTag(MapCode, true);
        out << quint32(this->keyMap().size());
        for (const auto &entry : this->keyMap())
            out << double(entry.first) << quint32(entry.second);
        out.writeClosingTag(MapCode);
        out.writeOpeningTag(MapCode, true);
        out << quint32(this->idMap().size());
        for (const auto &entry : this->idMap())
            out << quint32(entry.first) << double(entry.second);
        out.writeClosingTag(MapCode);
        out.writeClosingTag(DirectoryBaseCode);
    }

    // The two maps must agree entry by entry; a stream where they do not is damaged.
    void load(InStream &in) override
    {
        in.readOpeningTag(ObjectBaseCode);
        in.readClosingTag(ObjectBaseCode);
        in.readOpeningTag(DirectoryBaseCode);
        auto &keys = this->keyMapForLoad();
        auto &ids = this->idMapForLoad();
        keys.clear();
        ids.clear();
        quint32 count = 0;
        in.readOpeningTag(MapCode);
        in >> count;
        in.checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            double key = 0;
            quint32 id = 0;
            in >> key >> id;
            keys[key] = id;
        }
        in.readClosingTag(MapCode);
        in.readOpeningTag(MapCode);
        in >> count;
        in.checkCount(count);
        for (quint32 i = 0; i < count; ++i) {
            quint32 id = 0;
            double key = 0;
            in >> id >> key;
            ids[id] = key;
        }
        in.readClosingTag(MapCode);
        in.readClosingTag(DirectoryBaseCode);
        if (!mapsAgree()) {
            keys.clear();
            ids.clear();
            in.throwReadError();
        }
    }

private:
    bool mapsAgree() const
    {
        if (this->keyMap().size() != this->idMap().size())
            return false;
        for (const auto &entry : this->keyMap()) {
            const auto found = this->idMap().find(entry.second);
            if (found == this->idMap().end() || found->second != entry.first)
                return false;
        }
        return true;
    }
};
