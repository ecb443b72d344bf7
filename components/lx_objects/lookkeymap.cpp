/*
 * Streams the selections of a look, grouped under signed keys, each a number with a bit set. load
 * accepts a form with a leading entry count and one holding a single bare entry; save writes the
 * counted form.
 */
#include "lx_objects/lookkeymap.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace {

// Together with the versions in which Look reads key maps, this leaves 112 and 125 to 131 with the
// single uncounted entry.
bool storesEntryCount(quint16 version)
{
    return (version >= 113 && version <= 119) || version >= 132;
}

} // namespace

void LookKeyMap::load(InStream &in)
{
    entries.clear();
    const quint32 count = storesEntryCount(in.version()) ? RecordStreaming::readCount(in) : 1;
    for (quint32 i = 0; i < count; ++i) {
        qint32 key = 0;
        in >> key;
        const quint32 itemCount = RecordStreaming::readCount(in);
        std::vector<Selection> &list = entries[key];
        // Sized first so that the loop reads into place; if a key occurs twice, the later list
        // replaces the earlier one.
        list.assign(itemCount, Selection());
        for (Selection &selection : list) {
            in >> selection.value;
            in.readBitvector(selection.bits);
        }
    }
}

void LookKeyMap::save(OutStream &out) const
{
    out << quint32(entries.size());
    for (const auto &[key, list] : entries) {
        out << key << quint32(list.size());
        for (const Selection &selection : list) {
            out << selection.value;
            out.writeBitvector(selection.bits);
        }
    }
}
