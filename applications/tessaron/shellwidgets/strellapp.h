#pragma once

#include "streams/softwareversion.h"

#include <QApplication>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class ArchiveCommand;
class ArchiveProject;
class MessageHandler;
class PersistentRecentFiles;
class ProgressReporter;
class QAction;
class QThread;
class QWidget;
class Command;

namespace Archive {
class ArrayTransponder;
class ObjectTransponder;
class archive_exception;
struct LoadParameters;
} // namespace Archive

// The application object of a program that edits one location file at a time, and the reusable
// core of its shell: the open location, the recent files, the global file actions, the
// open / new / save / save-as-new / close / exit flows with their prompts and dated backups.
// What depends on what a location contains (its database layout, root objects, default content,
// checks, views) is asked of the concrete application through the virtual operations below.
// GUI thread only, except onDatabaseEdited.
//
// A save goes through the working folder's safe-save file: a failed save leaves the file as it
// was and shows one message naming the file and the system's reason. With N backups to keep, a
// save first copies the file to "name_bak_yyyy-MM-dd_hh-mm-ss.suffix" with the file's own mode
// (a reflink where the file system shares extents, never a second link, so a backup never
// changes with the file), and deletes all but the N newest backups only once the new file is in
// place: a save that fails or is cancelled costs no backup, and a killed one may leave more than
// N until the next save finishes.
class StrellApp : public QApplication
{
    Q_OBJECT

public:
    // One connection made each time a location becomes current: objectId -1 follows the whole
    // array, anything else one object; slot is a SLOT() signature of the application object.
    struct ArchiveSignalEntry
    {
        quint32 arrayId;
        quint32 objectId;
        const char *slot;
    };
    using ArchiveSignalTable = std::vector<ArchiveSignalEntry>;
    // What validateProject answers when its checks changed the location being opened.
    static constexpr int ValidatedWithEdits = 3;
    // What it answers when another instance broke the lock while the checks ran (a login waited).
    static constexpr int ValidationLockTakenOver = 4;

    enum class RevertResult { NotOpen, Cancelled, Closed };

    StrellApp(int &argc, char **argv);
    ~StrellApp() override;

    static StrellApp *instance();

    static QAction *newAction();
    static QAction *openAction();
    static QAction *saveAction();
    static QAction *saveAsAction();
    static QAction *closeAction();
    static QAction *exitAction();
    static QAction *preferencesAction();
    static QAction *aboutAction();
    static QAction *helpAction();

    void retranslateActions();

    ArchiveProject *project() const { return m_project.get(); }
    QString filePath() const;
    QString workingFolderPath() const;
    PersistentRecentFiles *recentFiles() const { return m_recentFiles; }
    bool isLaunched() const { return m_launched; }

    // The file beside the program, else one folder up; empty when neither exists.
    static QString helpFilePath(const QString &relativePath);

    void launch(ProgressReporter *progress);

    bool newProject();
    bool browseForProject();
    bool openRecentProject(const QString &path);
    void exitApplication();
    bool saveProject();
    // True when the copy was written and is now the open location.
    bool saveProjectAsNew();
    bool closeProjectAction();

    bool maybeSave();
    RevertResult confirmRevert(const QString &path);
    // Opens the path when uuid is null, else creates a new location with that uuid.
    bool openProject(const QString &path, const QUuid *uuid, ProgressReporter *progress);
    void closeProject(ProgressReporter *progress);
    void setModifiedState(bool modified);

    virtual QString text(int id) const;

Q_SIGNALS:
    void projectPathChanged(const QString &path);
    void projectVersionChanged(const SoftwareVersion &version);

protected:
    bool event(QEvent *event) override;

    virtual void modifiedChanged(bool modified);
    virtual ProgressReporter *progressReporter() = 0;
    virtual QString fileSuffix() const = 0;
    virtual void applicationStarted(ProgressReporter *progress);
    virtual ArchiveProject *createProject(bool keepWorkingFolder) = 0;
    virtual Archive::LoadParameters databaseFileInfo(const QString &workingFolder, bool openExisting) = 0;
    virtual int openDatabase() = 0;
    virtual SoftwareVersion savedSoftwareVersion(const Archive::LoadParameters &header) = 0;
    virtual quint16 formatVersion() const = 0;
    virtual unsigned backupsToKeep() const;
    virtual QString chooseProjectFile();
    virtual void saveDatabaseCopy(const QString &workingFolder, const QUuid &uuid, int databaseId);
    virtual ArchiveSignalTable archiveSignalTable() const = 0;
    virtual void createRootObjects(int databaseId);
    virtual void createDefaultContent(int databaseId, const QUuid &uuid);
    // 0 commits the open; ValidatedWithEdits (public) commits it and leaves the location modified
    // (the checks changed it); any other value abandons it, and 1 also drops the file from the
    // recent list.
    virtual int validateProject(const QString &filePath, const QString &workingFolder, int databaseId,
                                quint16 fileFormatVersion, ProgressReporter *progress, MessageHandler &handler);
    // During validateProject: whether another instance broke the lock of the location being opened.
    bool openingLockTakenOver() const;
    virtual bool canSave(const QString &path, ArchiveProject *project);
    virtual void updateCrashInfo(const QString &workingFolder, const QUuid &uuid);
    // After a save or a Save As wrote the open location to its file; uuid is the location's own
    // (the new one after a Save As).
    virtual void locationSaved(const QUuid &uuid);
    virtual void projectOpened(int databaseId, ProgressReporter *progress);
    virtual void projectClosing(int databaseId, ProgressReporter *progress);
    virtual void currentProjectChanged(int databaseId);
    virtual void archiveEdited();
    // Asked before the open location is left (closed, replaced or the program ended), ahead of
    // its unsaved changes; false keeps it. Work that runs on the location may ask the user here.
    virtual bool mayLeaveLocation();

    void showArchiveError(const QString &title, const QString &text, const Archive::archive_exception &error);

private:
    // The implementation (flows, backups, hooks) lives in strellapp.cpp; the members below are
    // what the flows share.
    void createActions();
    bool openFailed(int databaseId, int previousDefault, ProgressReporter *progress);
    bool activateProject(int databaseId, ProgressReporter *progress);
    void connectArchiveSignals();
    void deleteTransponders();
    void setCurrentDatabase(int databaseId);
    void closeCurrentAndNotify();
    // Takes the focus from the field that has it, which commits its edit; that field.
    static QWidget *finishEditing();
    bool confirmUpgradeBackup(const QString &path, const SoftwareVersion &savedVersion);
    // The open location's lock was broken by another instance; true when its changes went to a
    // new file, or leaving was chosen and nothing (more) is to be saved.
    bool resolveTakeOver(bool leaving);
    // One message naming the file and why its save failed; nothing when there is no reason.
    void showSaveError(const QString &path, const QString &reason);
    bool writeProjectCopy(ArchiveProject *replacement, const QString &path, ProgressReporter *progress);
    void restoreDatabaseFolder(int databaseId, const QString &path, const QUuid &uuid);
    // Called by the database after every commit, on the committing thread.
    void onDatabaseEdited(int databaseId);
    void onAfterCommand();
    void onCommandArchiveError(ArchiveCommand *command, const Archive::archive_exception &error);

    std::unique_ptr<ArchiveProject> m_project;
    // The location being opened, while its checks run.
    const ArchiveProject *m_opening = nullptr;
    PersistentRecentFiles *m_recentFiles = nullptr;
    bool m_launched = false;
    // Compared with the calling thread by onDatabaseEdited; never changes.
    QThread *const m_guiThread;
    std::map<quint32, std::unique_ptr<Archive::ArrayTransponder>> m_arrayTransponders;
    std::map<std::tuple<int, quint32, quint32>, std::unique_ptr<Archive::ObjectTransponder>> m_objectTransponders;
};
