#pragma once

#include "model/undodata.h"

#include "archive/objectptr.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

class MessageHandler;
class ProgressReporter;

namespace VeskOperations {

// One imported project on the import road: the import command fills it from the file's header
// and the opened database before its first redo; from then on it is the undo record of the
// project reference. In the location its kept lists are empty and its database is open; removed,
// it keeps the reference, its content instances and their media resources, and the database is
// closed (number -1).
class ProjectUndoData : public UndoData
{
public:
    ~ProjectUndoData() override;

    // Takes the reference out of the location with its content instances and their media
    // resources, and closes its database.
    void remove();
    // Opens the project file again and puts everything back under its ids. Throws
    // std::runtime_error "Failed to open project" when the store cannot open it.
    void restore(ProgressReporter *progress, MessageHandler &messages);

    qint32 projectId = -1;
    Archive::ObjectPtr<> keptProject;
    QList<Archive::ObjectPtr<>> keptContentInstances;
    QList<Archive::ObjectPtr<>> keptMediaResources;
    qint32 databaseNumber = -1;
    QString path;
    QUuid projectUuid;
    qint32 revision = 0;
    bool update = false;
};

// Adds a reference to the record's imported project and returns its id.
qint32 importProject(const ProjectUndoData &record);
// Brings the reference up to date with the record's file, a newer save of the same project.
// Throws std::runtime_error "Failed to close old project" or "Failed to open new project"; when
// the new file cannot be opened the old one is opened again first. Returns what the user is to
// be told of content instances that were moved to stay inside their panorama.
QStringList reloadProject(ProjectUndoData &record, ProgressReporter *progress, MessageHandler &messages);

} // namespace VeskOperations
