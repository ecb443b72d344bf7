#pragma once

#include "commands/archivecommand.h"
#include "model/projectundodata.h"

#include <QString>
#include <QStringList>

#include <vector>

// Adds controller project files to the location, or brings imported projects up to date with a
// newer save. canExecute reads and checks every file, loads the new projects into the project
// store and asks the user what it must; the projects it loaded stay loaded when the command is
// pushed and are unloaded on every refusal, and when the first execution fails. Undo of new
// projects removes them with their dependants, redo restores them under the same ids. An update
// cannot be undone: after its first execution the main undo stack is cleared. A file of a project
// the location refers to but the store has not loaded (an earlier update failed) updates that
// reference. A failed execution leaves the store's reasons in failureReason(), followed by what
// became of each project it was updating: open again from its earlier file, or closed.
class ImportDraftelProjectsCommand : public ArchiveCommand
{
public:
    // startPath: where the file dialog opens (the selected imported project's file, or empty).
    // Takes over the project's location into the schedule view when the view has none yet.
    explicit ImportDraftelProjectsCommand(const QString &startPath, QUndoCommand *parent = nullptr);
    // The files to import, from the re-import prompt, which has asked the user already.
    explicit ImportDraftelProjectsCommand(const QStringList &files, QUndoCommand *parent = nullptr);
    ~ImportDraftelProjectsCommand() override;

    bool canExecute() const override;

    QStringList files() const { return m_files; }
    const std::vector<VeskOperations::ProjectUndoData> &entries() const { return m_entries; }
    bool setsPreviewLocation() const { return m_setPreviewLocation; }

protected:
    void doRedo() override;
    void doUndo() override;
    void afterSuccess() override;
    void onFailure() override;

private:
    void unloadLoadedProjects() const;
    // Opens the earlier saves of the projects the failed update had closed, and says of each
    // whether it is open again or now closed.
    QStringList reopenReloadedProjects();

    QString m_startPath;
    mutable QStringList m_files;
    bool m_reimport = false;
    bool m_setPreviewLocation = false;
    mutable std::vector<VeskOperations::ProjectUndoData> m_entries;
    // Per entry, during the first execution: its update has replaced the store's database.
    std::vector<bool> m_reloaded;
    // Content instances an update moved to keep them inside their panorama, for the user.
    QStringList m_moved;
    // The entry whose update failed in the first execution, or -1.
    int m_failedUpdate = -1;
};
