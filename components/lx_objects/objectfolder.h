#pragma once

#include "archive/objectbase.h"
#include "archive/objecttag.h"

#include <QList>
#include <QString>
#include <QVector>

// One node of a folder tree that groups stored objects for display: a name, the parent folder
// in the same array (-1 at the top), the ordered child folder ids and the ordered member objects.
// Imported projects keep their folders in array 28, a location its media folders in array 4.
// The record does not check the tree; the insert operations keep each id and tag listed once.
class ObjectFolder : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 179;

    ObjectFolder();
    ~ObjectFolder() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    ObjectFolder *clone() const override;

    const QString &name() const { return m_name; }
    // Line feeds become spaces: a folder's name is one line.
    void setName(const QString &name);
    qint32 parent() const { return m_parent; }
    void setParent(qint32 parent) { m_parent = parent; }
    const QVector<qint32> &subfolders() const { return m_subfolders; }
    const QList<Archive::ObjectTag> &objects() const { return m_objects; }

    // Inserts at min(position, count), position taken as unsigned so that -1 appends, and
    // returns the index; an id or tag already listed stays where it is and its index is returned.
    qint32 insertSubfolder(qint32 folderId, quint32 position);
    qint32 insertObject(const Archive::ObjectTag &tag, quint32 position);
    // Removes the first occurrence and returns its former index; -1 when it is not listed.
    qint32 removeSubfolder(qint32 folderId);
    qint32 removeObject(const Archive::ObjectTag &tag);

    // Gives the class its factory in the registry; called once at start-up.
    static void registerClass();

private:
    QString m_name;
    QList<Archive::ObjectTag> m_objects;
    qint32 m_parent = -1;
    QVector<qint32> m_subfolders;
};

// Whether folder ancestorId is a proper ancestor of folderId in array arrayId of the default
// database, following parent links as the calling thread's edit context sees them. A folder is
// not within itself; a missing folder or a loop of parent links ends the walk with false.
bool isFolderWithin(qint32 arrayId, qint32 ancestorId, qint32 folderId);
