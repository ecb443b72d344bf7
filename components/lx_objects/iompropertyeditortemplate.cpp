/*
 * Streams a property editor whose kind decides which fields are used. Load reads the kind, applies
 * it through setKind and then reads that kind's fields, with older layouts chosen by stream
 * version; save writes the newest layout only. A kind outside 0 to 5 has nothing after its kind
 * byte.
 */
#include "lx_objects/iompropertyeditortemplate.h"

#include "lx_objects/recordstreaming.h"

#include <list>
#include <map>

void IoMPropertyEditorTemplate::setKind(quint8 kind)
{
    // Setting the same kind again keeps the fields, while a change drops them all, so fill them
    // after this call.
    if (kind == m_kind)
        return;
    *this = IoMPropertyEditorTemplate();
    // Has to follow the reset, which overwrites the kind too.
    m_kind = kind;
}

void IoMPropertyEditorTemplate::readItems(InStream &in)
{
    const quint16 v = in.version();
    items.clear();
    // From version 275 the items are a count and bare pairs, the layout save writes.
    if (v >= 275) {
        const quint32 count = RecordStreaming::readCount(in);
        for (quint32 i = 0; i < count; ++i) {
            Item item;
            in >> item.first >> item.second;
            items.push_back(item);
        }
    } else if (v >= 133) {
        std::list<Item> stored; // each item between pair tags
        Archive::readElement(in, stored);
        items.assign(stored.begin(), stored.end());
    } else {
        std::map<QString, QVariant> stored;
        Archive::readElement(in, stored);
        // The map iterates by key, so items from before version 133 come out sorted by name with
        // no repeats.
        for (const auto &entry : stored)
            items.push_back(entry);
    }
    in >> selected;
}

void IoMPropertyEditorTemplate::load(InStream &in)
{
    quint8 stored = NoKind;
    in >> stored;
    setKind(stored);
    // Decides text2 for kinds 1 and 2 only; kind 5 reads its text2 at any version.
    const bool secondText = in.version() >= 169;
    switch (m_kind) {
    case 0: readItems(in); break;
    case 1:
        in >> intMinimum >> intMaximum >> intStep >> text1 >> intValue;
        if (secondText)
            in >> text2;
        break;
    case 2:
        in >> minimum >> maximum >> step >> text1 >> decimals;
        if (secondText)
            in >> text2;
        break;
    case 3: in >> text1; break;
    case 4: in >> state; break;
    case 5: in >> text1 >> text2 >> text3; break;
    default: break;
    }
}

void IoMPropertyEditorTemplate::save(OutStream &out) const
{
    out << m_kind;
    switch (m_kind) {
    case 0:
        out << quint32(items.size());
        for (const Item &item : items)
            out << item.first << item.second;
        out << selected;
        break;
    case 1: out << intMinimum << intMaximum << intStep << text1 << intValue << text2; break;
    case 2: out << minimum << maximum << step << text1 << decimals << text2; break;
    case 3: out << text1; break;
    case 4: out << state; break;
    case 5: out << text1 << text2 << text3; break;
    default: break;
    }
}
