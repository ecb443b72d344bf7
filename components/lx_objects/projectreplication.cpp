/*
 * Streams a replication's name and uuid, and works out the text to show for one, falling back from
 * the stored name to a translated label built from the id.
 */
#include "lx_objects/projectreplication.h"

#include "archive/objectaccess.h"
#include "streams/instream.h"
#include "streams/outstream.h"

#include <QCoreApplication>

quint32 ProjectReplication::typeId() const
{
    return TypeCode;
}

ProjectReplication *ProjectReplication::clone() const
{
    return new ProjectReplication(*this);
}

void ProjectReplication::load(InStream &in)
{
    in >> name >> uuid;
}

void ProjectReplication::save(OutStream &out)
{
    out << name << uuid;
}

QString replicationDisplayName(qint32 id, bool *usedDefault, int database)
{
    if (id == -1)
        return QString();
    const Archive::ObjectPtr<ProjectReplication> replication =
        Archive::findObject(ProjectReplication::ArrayId, Archive::ObjectId(id), database);
    if (!replication.isValid())
        return QString();
    const bool unnamed = replication->name.isEmpty();
    // Written for a named replication too, which sets it to false; callers that don't need the
    // answer may pass null.
    if (usedDefault)
        *usedDefault = unnamed;
    if (!unnamed)
        return replication->name;
    if (id == 0)
        return QCoreApplication::translate("ProjectReplication", "Default");
    // An unnamed replication 3 is shown as "Replication 3"; only the word is translated.
    return QCoreApplication::translate("ProjectReplication", "Replication") + QLatin1Char(' ') + QString::number(id);
}
