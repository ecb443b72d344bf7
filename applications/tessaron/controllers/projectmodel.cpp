/*
 * Fills the project list from the show database's project array and keeps its names current,
 * handing the base class one function that derives a name from an object id.
 */
#include "controllers/projectmodel.h"

#include "model/displaynames.h"
#include "model/showdatabaselayout.h"

#include "archive/objectiterator.h"

namespace {

QString nameOf(Archive::ObjectId id)
{
    return Vesk::projectName(qint32(id));
}

} // namespace

ProjectModel::ProjectModel(QObject *parent)
    : ArchiveObjectModel(parent)
{
}

ProjectModel::~ProjectModel() = default;

void ProjectModel::fill()
{
    // The old rows go first, so filling again replaces the list instead of adding to it.
    clearRows();
    QList<Row> rows;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (it.next()) {
        const Archive::ObjectId id = it.current()->objectId();
        rows.append({id, nameOf(id), it.current()});
    }
    appendObjects(rows);
}

void ProjectModel::update(const Archive::ArrayChangeSignal &change)
{
    applyArrayChange(change, nameOf);
}

void ProjectModel::refreshNames()
{
    ArchiveObjectModel::refreshNames(nameOf);
}

void ProjectModel::clear()
{
    clearRows();
}
