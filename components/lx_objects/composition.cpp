/*
 * Streams a composition record and places new instances on its content targets. Loading and saving
 * follow the same sequence, the plain fields and then a tagged map whose entries ContentTarget
 * reads and writes itself. Saving has one layout, while loading also accepts streams that end
 * before the map.
 */
#include "lx_objects/composition.h"

#include "lx_objects/recordstreaming.h"

quint32 Composition::typeId() const
{
    return TypeCode;
}

Composition *Composition::clone() const
{
    return new Composition(*this);
}

const ContentTarget *Composition::contentTarget(quint8 index) const
{
    const auto it = contentTargets.find(index);
    return it == contentTargets.end() ? nullptr : &it->second;
}

int Composition::addInstance(quint8 index, const QSize &size, const QPointF &position)
{
    // A missing target takes key 0. With keys 0, 1 and 3 in use the search stops at 2, and a full
    // target returns before anything is modified.
    const auto existing = contentTargets.find(index);
    int key = 0;
    if (existing != contentTargets.end()) {
        while (key < ContentTarget::MaxInstances && existing->second.instances.count(quint8(key)))
            ++key;
        if (key == ContentTarget::MaxInstances)
            return -1;
    }
    ContentTarget &target = contentTargets[index];
    // Inserting into a std::map keeps earlier iterators valid, so end still means that the target
    // was created just now. A target that existed keeps its size.
    if (existing == contentTargets.end())
        target.size = size;
    target.instances[quint8(key)].instancePosition = position;
    // Index 2 with key 3 gives 35; the key stays below 16, so shifting right by 4 gives the index
    // back.
    return (int(index) << 4) | key;
}

void Composition::load(InStream &in)
{
    in >> name >> number >> compositionValue;
    // Cleared ahead of the version check, so a record older than 62 ends up without targets even
    // when the object held some.
    contentTargets.clear();
    if (in.version() < 62)
        return;
    in.readOpeningTag(Archive::StreamCode::Map);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        quint8 index = 0;
        in >> index;
        ContentTarget target;
        in.readOpeningTag(ContentTarget::TypeCode);
        target.load(in);
        in.readClosingTag(ContentTarget::TypeCode);
        contentTargets[index] = std::move(target);
    }
    in.readClosingTag(Archive::StreamCode::Map);
}

void Composition::save(OutStream &out)
{
    out << name << number << compositionValue;
    out.writeOpeningTag(Archive::StreamCode::Map, true);
    out << quint32(contentTargets.size());
    for (const auto &[index, target] : contentTargets) {
        out << index;
        out.writeOpeningTag(ContentTarget::TypeCode, true);
        target.save(out);
        out.writeClosingTag(ContentTarget::TypeCode);
    }
    out.writeClosingTag(Archive::StreamCode::Map);
}
