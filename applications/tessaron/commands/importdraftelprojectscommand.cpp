/*
 * Imports project files into the location or updates projects it already refers to. canExecute
 * sorts the files into new imports and updates, loads the new ones into the project store and asks
 * the user where needed; the entries it builds drive all later steps. As loading happens during
 * the check, a refusal unloads those projects again. The first run imports or reloads, and later
 * runs restore the entries. A failed first run tries to reopen the updated projects' earlier saves
 * and unloads the new ones, while a successful update posts a request to clear the undo stack.
 */
#include "commands/importdraftelprojectscommand.h"

#include "commands/clearundostackevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "lx_objects/projectheader.h"
#include "model/capacitychecks.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/lastmessagehandler.h"
#include "model/playlistbuilderinterface.h"
#include "model/project.h"
#include "model/projectoperations.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "utils/messageprompt.h"

#include "archive/archive_exception.h"
#include "archive/edittransaction.h"
#include "archive/objectaccess.h"
#include "utils/bitvector.h"
#include "utils/debugoutput.h"
#include "utils/missingservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <map>

namespace {

// Size of the id set announced after an import, so ids 0 to 199 fit.
constexpr quint64 ProjectCapacity = 200;
// A schedule view whose location was never set holds this in its latitude's flag.
constexpr quint8 UnsetLocationFlag = 255;

QString tr(const char *text, int count = -1)
{
    return QCoreApplication::translate("ImportDraftelProjectsCommand", text, nullptr, count);
}

// Also false when the location holds no schedule view state.
bool previewLocationUnset()
{
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
    return state && state->locationData().latitude.flag == UnsetLocationFlag;
}

// The file's header, or the reasons it cannot be imported in error.
ProjectHeader readHeader(const QString &path, QString &error)
{
    QFile file(path);
    ConcatenatingMessageHandler messages;
    const ProjectHeader header = VeskOperations::readProjectHeader(file, messages);
    // A null project id marks the header as unusable. The fallback text covers a failure without
    // messages, because canExecute recognises failure by a non-empty error.
    if (!header.projectUuid.isNull())
        return header;
    // Spelled out: lupdate places no tr() of a function outside the class.
    error = messages.isEmpty()
                ? QCoreApplication::translate("ImportDraftelProjectsCommand", "The project header is not valid")
                : messages.join(QLatin1Char('\n'));
    return {};
}

// Answers -1 for a project that is not stored.
qint32 storedRevision(qint32 projectId)
{
    const Archive::ObjectPtr<Vesk::Project> project =
        Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(projectId), 0);
    return project ? qint32(project->revision()) : -1;
}

} // namespace

// Whether the preview location is unset is read once, before the import can change it, so redo and
// undo agree on whether to set and reset it.
ImportDraftelProjectsCommand::ImportDraftelProjectsCommand(const QString &startPath, QUndoCommand *parent)
    : ArchiveCommand(tr("Import Project"), parent), m_startPath(startPath), m_setPreviewLocation(previewLocationUnset())
{
}

// Files handed over by the caller count as a reimport, which skips the question about clearing the
// undo history.
ImportDraftelProjectsCommand::ImportDraftelProjectsCommand(const QStringList &files, QUndoCommand *parent)
    : ArchiveCommand(tr("Import Project"), parent), m_files(files), m_reimport(true)
{
}

ImportDraftelProjectsCommand::~ImportDraftelProjectsCommand() = default;

bool ImportDraftelProjectsCommand::canExecute() const
{
    // The selection is kept in m_files, so a further check uses the same files.
    if (m_files.isEmpty())
        m_files = VeskOperations::selectProjectFiles(m_startPath, nullptr);
    if (m_files.isEmpty())
        return false;

    DraftelProjectStoreHolder &store = *DraftelProjectStore::instance();
    const QString title = text();
    // Keyed by path, so the details list the failures in path order.
    std::map<QString, QString> errors;
    QSet<QUuid> seen;
    int loaded = 0;
    int changed = 0;
    m_entries.clear();

    for (const QString &path : qAsConst(m_files)) {
        QString error;
        const ProjectHeader header = readHeader(path, error);
        if (!error.isEmpty()) {
            errors[path] = error;
            continue;
        }
        // Compares project ids, not paths: two files of a new project with revisions 3 and 5 stop
        // the whole import, and the first one, already loaded, is unloaded again. Files that
        // failed or were skipped as up to date are not in the set.
        if (seen.contains(header.projectUuid)) {
            MessagePrompt::show(nullptr, title,
                                tr("Multiple revisions of the same project have been selected.\n"
                                   "You can only import one revision of a project."),
                                QString());
            unloadLoadedProjects();
            return false;
        }

        VeskOperations::ProjectUndoData entry;
        const qint32 index = store.projectIndex(header.projectUuid);
        // A failed update leaves its project unloaded while the location still refers to it: the
        // file brings that reference back instead of adding a second one.
        const qint32 unloaded = index == -1 ? VeskOperations::projectReference(header.projectUuid) : -1;
        if (unloaded != -1) {
            entry.projectId = unloaded;
            entry.update = true;
            ++changed;
        } else if (index == -1) {
            // Loading now brings a file's errors into the box below before the location is edited.
            ConcatenatingMessageHandler messages;
            entry.databaseNumber = store.loadProject(path, nullptr, messages);
            if (entry.databaseNumber == -1) {
                errors[path] = messages.join(QLatin1Char('\n'));
                continue;
            }
            ++loaded;
        } else {
            // An update needs the id of the stored project that uses this database; without one
            // the file is reported as failed.
            entry.projectId = VeskOperations::projectForDatabase(index);
            if (entry.projectId == -1) {
                errors[path] = tr("Internal error - couldn't find existing project");
                continue;
            }
            // Any difference counts as a change, in either direction: with revision 5 stored, a
            // file of revision 3 is an update too.
            if (storedRevision(entry.projectId) == header.revision)
                continue;
            entry.databaseNumber = index;
            entry.update = true;
            ++changed;
        }
        entry.path = path;
        entry.projectUuid = header.projectUuid;
        entry.revision = header.revision;
        seen.insert(header.projectUuid);
        m_entries.push_back(std::move(entry));
    }

    const int files = m_files.size();
    // With neither entries nor errors, each file was skipped because its revision matched the
    // stored one.
    if (m_entries.empty() && errors.empty()) {
        MessagePrompt::show(nullptr, title,
                            files == 1 ? tr("The project is up to date.") : tr("The projects are up to date."),
                            QString());
        return false;
    }
    if (!errors.empty()) {
        QString details;
        for (const auto &[path, message] : errors)
            details += path + QStringLiteral(":\n") + message + QStringLiteral("\n\n");
        const bool some = !m_entries.empty();
        const QString boxText = some ? tr("It wasn't possible to import some of the selected project(s).", files)
                                     : tr("It wasn't possible to import the selected project(s).", files);
        const QString question = some ? tr("Do you want to import the other projects?") : QString();
        const bool proceed =
            MessagePrompt::detailed(nullptr, title, boxText, question, details, some ? tr("Continue") : QString());
        if (!proceed) {
            unloadLoadedProjects();
            return false;
        }
    }
    // Asked only when an update is among the entries, since new imports can be undone and leave
    // the history alone.
    if (changed > 0 && !m_reimport) {
        const QString question =
            (files == 1 ? tr("The project has changed since it was last imported.")
                        : tr("Some of the projects have changed since they were last imported."))
            + QLatin1Char('\n') + tr("Updating projects cannot be undone and the undo history will be cleared.");
        if (!MessagePrompt::ask(nullptr, title, question, tr("Continue"))) {
            unloadLoadedProjects();
            return false;
        }
    }
    // Covers the case where each file failed, whatever the error box answered.
    if (m_entries.empty())
        return false;
    // Only new projects need room, as an update keeps its stored project: two new files and three
    // updates ask for two.
    if (loaded > 0 && !VeskOperations::checkImportCapacity(loaded, nullptr)) {
        unloadLoadedProjects();
        return false;
    }
    return true;
}

// Closes just the databases this command loaded for new projects; an update's database belongs to
// a project the location refers to. Writing -1 back makes a second call skip the entry.
void ImportDraftelProjectsCommand::unloadLoadedProjects() const
{
    DraftelProjectStoreHolder &store = *DraftelProjectStore::instance();
    for (VeskOperations::ProjectUndoData &entry : m_entries) {
        if (!entry.update && entry.databaseNumber != -1) {
            store.unloadProject(entry.databaseNumber);
            entry.databaseNumber = -1;
        }
    }
}

// Works through the entries in order and stops at the first failure. m_reloaded and m_failedUpdate
// record how far the updates got, which reopenReloadedProjects needs afterwards.
void ImportDraftelProjectsCommand::doRedo()
{
    ConcatenatingMessageHandler messages;
    const bool first = state() == NeverExecuted;
    m_reloaded.assign(m_entries.size(), false);
    m_failedUpdate = -1;
    m_moved.clear();
    for (size_t i = 0; i < m_entries.size(); ++i) {
        VeskOperations::ProjectUndoData &entry = m_entries[i];
        try {
            if (!first) {
                entry.restore(nullptr, messages);
            } else if (entry.update) {
                m_moved += VeskOperations::reloadProject(entry, nullptr, messages);
                // Set only once the reload has returned; one that throws is noted in
                // m_failedUpdate instead.
                m_reloaded[i] = true;
            } else {
                entry.projectId = VeskOperations::importProject(entry);
            }
        } catch (...) {
            // A failed reload has opened the earlier save again itself, or left the project closed.
            if (first && entry.update)
                m_failedUpdate = int(i);
            // The store's reasons name what is wrong with the file; the exception only that it failed.
            setFailureReason(VeskOperations::projectFileFailure(entry.path, messages));
            throw;
        }
    }
    // With several projects the first entry decides the preview location.
    if (m_setPreviewLocation && !m_entries.empty())
        VeskOperations::copyProjectLocation(m_entries.front().databaseNumber);
}

void ImportDraftelProjectsCommand::doUndo()
{
    for (VeskOperations::ProjectUndoData &entry : m_entries)
        entry.remove();
    // Runs only if the location was unset before the import; -1 stands in place of a project's
    // database.
    if (m_setPreviewLocation)
        VeskOperations::copyProjectLocation(-1);
}

void ImportDraftelProjectsCommand::afterSuccess()
{
    // The announcements belong to the first execution; later runs go straight to the prepared
    // outputs below.
    if (state() == NeverExecuted) {
        bitvector ids(ProjectCapacity);
        bool updated = false;
        for (const VeskOperations::ProjectUndoData &entry : m_entries) {
            // An id outside the set's range has no bit to set and is left out.
            if (entry.projectId >= 0 && quint64(entry.projectId) < ProjectCapacity)
                ids.set(size_t(entry.projectId));
            updated = updated || entry.update;
        }
        // Posted rather than called, so the stack is cleared from the event loop and not while
        // this command is still running on it.
        if (updated)
            QCoreApplication::postEvent(UndoController::instance(), new ClearUndoStackEvent);
        if (!m_moved.isEmpty())
            MessagePrompt::show(nullptr, text(),
                                tr("The update made some content larger. It was moved to stay inside its panorama."),
                                m_moved.join(QLatin1Char('\n')));
        m_moved.clear();
        postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::Project), ids));
    }
    // The projects' controllers may have changed under the prepared outputs.
    if (PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance()) {
        builder->cancelAll();
        builder->removeStaleOutputs();
    } else {
        STRELL_MISSING_SERVICE("PlaylistBuilderInterface");
    }
}

// Brings the store back in line with the location after a failed first run and returns one
// sentence for each affected project, for the failure text.
QStringList ImportDraftelProjectsCommand::reopenReloadedProjects()
{
    QStringList outcomes;
    DraftelProjectStoreHolder &store = *DraftelProjectStore::instance();
    // The second bound covers a list that doRedo has not filled or that an earlier call has
    // cleared.
    for (size_t i = 0; i < m_entries.size() && i < m_reloaded.size(); ++i) {
        if (!m_reloaded[i] && int(i) != m_failedUpdate)
            continue;
        VeskOperations::ProjectUndoData &entry = m_entries[i];
        // Read after the rollback, so path and name are those of the earlier save, not of the file
        // being imported.
        const Archive::ObjectPtr<Vesk::Project> project =
            Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(entry.projectId), 0);
        LastMessageHandler messages;
        // A completed reload left the new file open, so it is closed and the stored path loaded
        // instead. The update that failed skips this: its database number already tells whether
        // the earlier save is open.
        if (m_reloaded[i]) {
            store.unloadProject(entry.databaseNumber);
            entry.databaseNumber = project ? store.loadProject(project->path(), nullptr, messages) : -1;
        }
        const QString path = project ? QDir::toNativeSeparators(project->path()) : entry.path;
        const QString name = project && !project->name().isEmpty() ? project->name() : QFileInfo(path).fileName();
        if (entry.databaseNumber == -1) {
            debugPrint("Import: the earlier save of a project could not be opened again: %s\n",
                       qUtf8Printable(messages));
            outcomes << tr("The project %1 is now closed. Import its file again once it is repaired.").arg(name);
        } else {
            outcomes << tr("The project %1 stays open as it was, from %2.").arg(name, path);
        }
        // The rolled-back usage table still names the database the update closed; a project
        // loaded later under that number would be taken for this one.
        try {
            // Needs a transaction of its own, because the command's edits have already been rolled
            // back.
            Archive::EditTransaction transaction(0);
            VeskOperations::setProjectDatabase(entry.projectId, entry.databaseNumber);
            transaction.commit();
        } catch (const Archive::archive_exception &error) {
            // Only logged, so the loop goes on and the outcomes gathered so far still reach the
            // user.
            debugPrint("Import: the project usage could not be corrected: %s\n", error.what());
        }
    }
    m_reloaded.clear();
    m_failedUpdate = -1;
    return outcomes;
}

void ImportDraftelProjectsCommand::onFailure()
{
    // A failed first execution is dropped from the stack: the rolled-back location names the
    // earlier saves of the updated projects again, and nothing may stay loaded for new ones.
    if (state() != NeverExecuted)
        return;
    const QStringList outcomes = reopenReloadedProjects();
    unloadLoadedProjects();
    // Appended after a blank line, so the cause set by doRedo comes first and the state of each
    // project follows.
    if (!outcomes.isEmpty())
        setFailureReason(failureReason() + QStringLiteral("\n\n") + outcomes.join(QLatin1Char('\n')));
}
