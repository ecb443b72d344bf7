#pragma once

#include "lx_objects/projectheader.h"
#include "model/project.h"

#include "archive/objectptr.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <map>
#include <set>

class MessageHandler;
class QIODevice;
class QObject;
class bitvector;

// Operations on the location's references to imported controller projects: reading a project
// file's header, choosing and locating project files, recording what a project holds when it is
// imported, and clearing the location's uses of what a newer save of it no longer has. The edits
// run in the calling thread's edit context of the open location (database 0), GUI thread only;
// the imported databases are those of the current project store.
namespace VeskOperations {

// What changed in one array of an imported project between two snapshots.
struct ArrayChanges
{
    std::set<quint32> changed;
    std::set<quint32> removed;
};
// array id -> changes; an array is present only with at least one id.
using ChangeMap = std::map<quint32, ArrayChanges>;

// Opens the device read-only and reads the project header at its start, leaving the device open
// just past the header. On failure (device, header, or a project too old to carry a revision)
// the reason goes to the handler and the header returned has a null uuid.
ProjectHeader readProjectHeader(QIODevice &device, MessageHandler &messages);

// The filters of the project file dialogs, the main brand's first.
QStringList projectFileFilters();
// The import dialog: several project files, none when cancelled.
QStringList selectProjectFiles(const QString &startFolder, QObject *parent);

// Finds a project file of the location that is no longer where it was stored: without asking
// when the file of that name lies in searchFolder (the folder an earlier missing project of the
// same opening was found in) or, when the stored folder is gone, beside the location file, and
// its header names the expected project; else asks the user to locate it. The chosen file's
// header goes to header. Empty when the user gives up.
QString locateProject(QObject *parent, const QString &locationFilePath, const QString &storedPath,
                      const QUuid &expectedUuid, const QString &searchFolder, ProjectHeader &header);

// The name the imported project shows under; empty when its settings object is missing.
QString projectName(qint32 database);
// The sequence numbers of the committed controllers, replications, pixel matrices and
// compositions of the imported project.
Vesk::Project::Snapshot projectSnapshot(qint32 database);
ChangeMap compareProjectSnapshots(const Vesk::Project::Snapshot &before, const Vesk::Project::Snapshot &after);
// Drops the controller addresses of project projectId and the content instances (with their
// media resources) that name what the change map removed, or a changed composition that lost
// the instance's content target in database. showDatabase is the location's (0, the open one;
// another while a location is being opened).
void removeStaleReferences(qint32 projectId, qint32 database, const ChangeMap &changes, int showDatabase = 0);

// Gives the content instances of the project the size their content target or pixel matrix now
// has in database: the new size becomes the instance's default size, and its size too where it
// still had the old default (an instance the user resized keeps its size). The media resources
// of a resized instance get new names, so that the next sync builds the new size. A resized
// instance that would reach past its panorama's edge is moved back inside; returns a line for
// the user per instance moved.
QStringList followContentSizes(qint32 projectId, qint32 database, int showDatabase = 0);

// Removes every media resource made for one of the content instances set in instances, with
// its entry in the media resource usage table, and appends it to kept when given. Found by
// walking the resources, so that it also holds while the usage tables are still empty (a
// location being opened).
void removeResourcesOfInstances(const bitvector &instances, QList<Archive::ObjectPtr<>> *kept, int showDatabase = 0);

// Copies the location data of the imported project's settings into the schedule view state;
// the default location data for database -1.
void copyProjectLocation(qint32 database);

// The location's first reference, in id order, to the project of that uuid; -1 when it has none.
// Reads the committed objects of showDatabase.
qint32 projectReference(const QUuid &projectUuid, int showDatabase = 0);

// Folds reference from into reference into, both of one project, in showDatabase's edit context:
// the content instances of from move to into, its controller addresses fill what into lacks, its
// use of its file in the resource store is given up, and it leaves the location. The usage tables
// are left to the next rebuild (the open of a location makes them afresh).
void foldProjectReference(Archive::ObjectId from, Archive::ObjectId into, int showDatabase);

// What the user is told of a project file that failed: its path, then each reason on a line of
// its own; empty without reasons.
QString projectFileFailure(const QString &path, const QStringList &reasons);

// Normalises a project path stored by another system ("\" separators) before a file name or a
// folder is taken from it.
QString normalisedProjectPath(const QString &path);

} // namespace VeskOperations
