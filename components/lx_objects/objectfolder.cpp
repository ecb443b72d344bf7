/*
 * Stores one folder of a tree and edits its two ordered lists, one of child folders and one of
 * member objects. Both lists share the same insert and remove helpers, so they follow the same
 * rules for duplicates and positions. The links between folders are plain ids: changing a child
 * list here does not touch the child's parent, which the caller sets separately. The ancestor test
 * follows only the parent links and never looks at the child lists.
 */
#include "lx_objects/objectfolder.h"

#include "archive/objectaccess.h"
#include "streams/registry.h"
#include "streams/streamcontainers.h"

#include <set>

ObjectFolder::ObjectFolder() = default;
ObjectFolder::~ObjectFolder() = default;

quint32 ObjectFolder::typeId() const
{
    return TypeCode;
}

ObjectFolder *ObjectFolder::clone() const
{
    return new ObjectFolder(*this);
}

void ObjectFolder::save(OutStream &stream)
{
    stream << m_name;
    Archive::writeElement(stream, m_objects);
    // The cast keeps the bits: a parent of -1 is stored as 4294967295, and load() casts it back to
    // -1.
    stream << quint32(m_parent);
    stream.writeOpeningTag(Archive::StreamCode::QListCode, true);
    stream << quint32(m_subfolders.size());
    for (qint32 id : m_subfolders)
        stream << quint32(id);
    stream.writeClosingTag(Archive::StreamCode::QListCode);
}

void ObjectFolder::load(InStream &stream)
{
    stream >> m_name;
    Archive::readElement(stream, m_objects);
    quint32 parent = 0;
    stream >> parent;
    m_parent = qint32(parent);
    stream.readOpeningTag(Archive::StreamCode::QListCode);
    quint32 count = 0;
    stream >> count;
    // A damaged count has to be caught before reserve() allocates room for it.
    stream.checkCount(count);
    m_subfolders.clear();
    m_subfolders.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        quint32 id = 0;
        stream >> id;
        m_subfolders.append(qint32(id));
    }
    stream.readClosingTag(Archive::StreamCode::QListCode);
}

namespace {

template <typename List, typename Value>
qint32 insertOnce(List &list, const Value &value, quint32 position)
{
    const int existing = list.indexOf(value);
    if (existing >= 0)
        return existing;
    // The comparison is unsigned: in a list of three, -1 arrives as 4294967295 and becomes index
    // 3, while position 1 stays 1.
    const int index = int(qMin(position, quint32(list.size())));
    list.insert(index, value);
    return index;
}

template <typename List, typename Value>
qint32 removeFirst(List &list, const Value &value)
{
    const int index = list.indexOf(value);
    if (index >= 0)
        list.removeAt(index);
    return index;
}

} // namespace

void ObjectFolder::setName(const QString &name)
{
    m_name = name;
    m_name.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

qint32 ObjectFolder::insertSubfolder(qint32 folderId, quint32 position)
{
    return insertOnce(m_subfolders, folderId, position);
}

qint32 ObjectFolder::insertObject(const Archive::ObjectTag &tag, quint32 position)
{
    return insertOnce(m_objects, tag, position);
}

qint32 ObjectFolder::removeSubfolder(qint32 folderId)
{
    return removeFirst(m_subfolders, folderId);
}

qint32 ObjectFolder::removeObject(const Archive::ObjectTag &tag)
{
    return removeFirst(m_objects, tag);
}

void ObjectFolder::registerClass()
{
    if (!Archive::Registry::hasFactory(TypeCode))
        Archive::Registry::registerFactory<ObjectFolder, Archive::ObjectBase>(TypeCode);
}

bool isFolderWithin(qint32 arrayId, qint32 ancestorId, qint32 folderId)
{
    // A damaged file can link parents in a loop; each folder is visited once.
    std::set<qint32> visited;
    qint32 current = folderId;
    // insert() reports false for an id seen before, which ends a loop of parents. With 5 under 3
    // and 3 under 1, asking whether 5 is within 1 visits 5, then 3, and returns true.
    while (visited.insert(current).second) {
        const Archive::ObjectPtr<ObjectFolder> folder =
            Archive::findObjectInContext(Archive::ArrayId(arrayId), Archive::ObjectId(current), 0);
        // The top is tested before the ancestor, so an ancestorId of -1 gives false for every
        // folder.
        if (!folder.isValid() || folder->parent() == -1)
            return false;
        if (folder->parent() == ancestorId)
            return true;
        current = folder->parent();
    }
    return false;
}
