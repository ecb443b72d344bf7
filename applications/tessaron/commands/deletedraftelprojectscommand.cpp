/*
 * Deletes the imported projects named by a selection and brings them back on undo. The constructor
 * turns the selection into one record per stored project, and everything later works on those
 * records rather than on the selection. Each record carries out its own removal and restoration,
 * while the command collects messages and turns a failed restoration into a failure reason.
 */
#include "commands/deletedraftelprojectscommand.h"

#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "utils/bitvector.h"

#include <QCoreApplication>

namespace {

// Goes by the number of ids selected, not stored: two ids give the plural even if one of them has
// no project.
QString deleteText(const bitvector &selection)
{
    return selection.count() < 2 ? QCoreApplication::translate("ProjectCommands", "Delete Project")
                                 : QCoreApplication::translate("ProjectCommands", "Delete Projects");
}

} // namespace

DeleteDraftelProjectsCommand::DeleteDraftelProjectsCommand(const bitvector &selection, QUndoCommand *parent)
    : ArchiveCommand(deleteText(selection), parent)
{
    for (size_t id = 0; id < selection.size(); ++id) {
        if (!selection.test(id))
            continue;
        const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(id), 0);
        if (!project)
            continue;
        VeskOperations::ProjectUndoData record;
        record.projectId = qint32(id);
        record.databaseNumber = DraftelProjectStore::instance()->projectIndex(project->projectUuid());
        m_records.push_back(std::move(record));
    }
}

DeleteDraftelProjectsCommand::~DeleteDraftelProjectsCommand() = default;

bool DeleteDraftelProjectsCommand::canExecute() const
{
    return !m_records.empty();
}

void DeleteDraftelProjectsCommand::doRedo()
{
    for (VeskOperations::ProjectUndoData &record : m_records)
        record.remove();
}

void DeleteDraftelProjectsCommand::doUndo()
{
    ConcatenatingMessageHandler messages;
    for (VeskOperations::ProjectUndoData &record : m_records) {
        // The project held while removed names the file the store could not open again.
        const Archive::ObjectPtr<Vesk::Project> project = record.keptProject;
        try {
            record.restore(nullptr, messages);
        } catch (...) {
            // The reason is set before the rethrow, which ends the undo here: with three records
            // and a failure in the second, the third is not tried.
            setFailureReason(VeskOperations::projectFileFailure(project ? project->path() : QString(), messages));
            throw;
        }
    }
}
