#pragma once

#include "model/user.h"
#include "shellwidgets/launchdialoghandler.h"
#include "shellwidgets/logintarget.h"
#include "shellwidgets/strellapp.h"

#include "archive/arraychangesignal.h"
#include "archive/objectchangesignal.h"

#include <QStringList>

#include <memory>

class ApplicationLaunchedEvent;
class Clipboard;
class ControllerSyncManager;
class LaunchDialog;
class LocationLogin;
class MediaClipLibraryModel;
class MediaDecoder;
class PromptBreakLockPrompt;
class QTimer;
class QTranslator;
class QWidget;
class TessaronShellServices;
class VeskSyncPreferences;
class UserModel;
class WidgetFileChooser;
class WidgetMessagePrompt;

namespace Platform {
class TerminationSignal;
}

namespace Strell {
class SingleInstance;
}

// The application object of the main program. Its life: createInstance() builds it, refusing a
// second running instance and ending at once for --help or an unknown option; the services that
// live for the whole run are made by the constructor and ended by the destructor in reverse
// order; start-up finishes inside the event loop (ApplicationLaunchedEvent, then the location
// named on the command line, else the launch dialog). What it does in StrellApp's location hooks
// is below the hooks' heading: a new location gets its root objects and first panorama, an opened
// one is checked (login, imported projects, invalid content, playlist order) inside the open's
// transaction, and every commit of the open location reaches the change slots, which hand typed
// change lists to the GUI manager and the models. GUI thread only; commits on other threads
// reach the slots queued.
//
// Who logs in to a location being opened is held apart and taken over only once it has opened:
// closing the previous location resets the user and must not undo the new login. The sync server
// runs while a location is open and restarts when the port or the worker-count preference
// changes. The crash record goes into the crash client's shared segment, nowhere without one.
// A location is not left while a sync runs unless the user stops the sync; SIGTERM stops it
// unasked (every controller syncing is sent the cancel), stops the server and ends the loop.
//
// This is where the program is put together: the constructor installs every service the engine
// asks the shell for (the prompts and file chooser unless a caller installed its own first, the
// shell and location services, the login, the playlist builder, the sync dialog's factory, the
// login salts of the settings). missingServices() names any that is not, and the constructor
// reports each as a missing service; a new service the engine asks for belongs in both places.
class TessaronApp : public StrellApp, public LaunchDialogHandler, public LoginTarget
{
    Q_OBJECT

public:
    // Null when the program must not run: another instance holds the guard (the user was told),
    // or the command line asked for help or was wrong; startupExitCode() is then what the
    // process returns.
    static TessaronApp *createInstance(int &argc, char **argv);
    static TessaronApp *instance();
    // Deletes the GUI manager, then the application.
    static void destroyInstance();
    static int startupExitCode();
    static bool developerMode();

    // Marks the open location changed (non-undoable edits).
    static void markModified();
    // The clipboard generation of the application; null without one or before the first open.
    static const QUuid &clipboardGeneration();
    // Open-file dialogs for a background image; empty when cancelled.
    static QString getOverrideBackgroundImage(QWidget *parent);
    static QString getPanoramaBackgroundImage(QWidget *parent);

    ~TessaronApp() override;

    // Whether this process holds the single-instance guard.
    bool isUnique() const;
    // The location named on the command line, made absolute; empty when none.
    QString commandLineLocation() const { return m_commandLineLocation; }

    int currentUser() const { return m_currentUser; }
    int accessLevel() const { return m_accessLevel; }
    void setCurrentUser(int userId, int accessLevel) override;
    Clipboard *clipboard() const { return m_clipboard.get(); }
    // The users of the open location: filled when it opens, emptied when it closes.
    UserModel *userModel() const { return m_userModel.get(); }
    // Asked when a location with users opens: the login dialog unless another is installed (not
    // owned; null declines every such open).
    void setLocationLogin(LocationLogin *login) { m_login = login; }
    LocationLogin *locationLogin() const { return m_login; }

    // The services the engine asks for that are not installed now, by name; empty when the
    // program is wired completely.
    QStringList missingServices() const;
    // Every service missingServices() can name, installed or not.
    QStringList serviceNames() const;

    // Empty: the system locale and no translation. Otherwise the program's translation of that
    // code from :/languages/ and Qt's own (the standard dialogs' buttons) where it is installed.
    void setLanguage(const QString &language);
    QAction *syncAction() const { return m_syncAction; }
    ControllerSyncManager *controllerSyncManager() const { return m_controllerSyncManager; }
    // Non-null while the launch dialog is shown.
    LaunchDialog *launchDialog() const { return m_launchDialog; }

    QString text(int id) const override;

    bool launchNew() override;
    bool launchOpen(const QString &path) override;
    bool launchBrowse() override;
    bool launchExit() override;

    bool notify(QObject *receiver, QEvent *event) override;

public Q_SLOTS:
    // Named by the archive signal table; connected by signature each time a location opens.
    void onProjectsArrayChange(const Archive::ArrayChangeSignal &signal);
    void onPanoramaArrayChange(const Archive::ArrayChangeSignal &signal);
    void onPanoramaContentsArrayChange(const Archive::ArrayChangeSignal &signal);
    void onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal);
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal);
    void onPlaylistArrayChange(const Archive::ArrayChangeSignal &signal);
    void onScheduleArrayChange(const Archive::ArrayChangeSignal &signal);
    void onMediaResourceArrayChange(const Archive::ArrayChangeSignal &signal);
    void onUserArrayChange(const Archive::ArrayChangeSignal &signal);
    void onObjectChange(const Archive::ObjectChangeSignal &signal);
    void onUiStateChange(const Archive::ObjectChangeSignal &signal);
    void onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &signal);
    // archiveEdited as a slot, for an edit queued by name; StrellApp queues its own check instead.
    void onArchiveEdit();

protected:
    bool event(QEvent *event) override;

    // Location hooks.
    void modifiedChanged(bool modified) override;
    ProgressReporter *progressReporter() override;
    QString fileSuffix() const override;
    void applicationStarted(ProgressReporter *progress) override;
    ArchiveProject *createProject(bool keepWorkingFolder) override;
    Archive::LoadParameters databaseFileInfo(const QString &workingFolder, bool openExisting) override;
    int openDatabase() override;
    SoftwareVersion savedSoftwareVersion(const Archive::LoadParameters &header) override;
    quint16 formatVersion() const override;
    unsigned backupsToKeep() const override;
    QString chooseProjectFile() override;
    void saveDatabaseCopy(const QString &workingFolder, const QUuid &uuid, int databaseId) override;
    ArchiveSignalTable archiveSignalTable() const override;
    void createRootObjects(int databaseId) override;
    void createDefaultContent(int databaseId, const QUuid &uuid) override;
    int validateProject(const QString &filePath, const QString &workingFolder, int databaseId,
                        quint16 fileFormatVersion, ProgressReporter *progress, MessageHandler &handler) override;
    void updateCrashInfo(const QString &workingFolder, const QUuid &uuid) override;
    void locationSaved(const QUuid &uuid) override;
    void projectOpened(int databaseId, ProgressReporter *progress) override;
    void projectClosing(int databaseId, ProgressReporter *progress) override;
    void currentProjectChanged(int databaseId) override;
    void archiveEdited() override;
    bool mayLeaveLocation() override;

private:
    TessaronApp(int &argc, char **argv);

    // False when start-up must end here (help, an unknown option).
    bool parseCommandLine();
    void postStartEvents();
    void onLaunched(const ApplicationLaunchedEvent &event);
    void runLaunchDialog();
    void createSyncAction();
    // Tells the user of each settings file that could not be read and was set aside.
    void postSetAsideSettingsNotices();
    void installPrompts();
    void uninstallPrompts();
    // Every service, or only those not installed.
    QStringList services(bool every) const;
    // The project store leaves the folders of a location whose lock another instance broke.
    void leaveTakenOverFolders();
    void writeCrashRecord();
    void onPreferenceChanged(uint id);
    // Enabled exactly with an imported project and a user who is not an Override user.
    void updateSyncAction();
    bool isOpenDatabase(qint32 databaseId) const;
    void queueChangedProjects(const QStringList &paths);
    void checkChangedProjects();
    // Clips whose file came back, went or changed show so, are checked and built again.
    void recheckMediaFiles();
    void onTerminationSignal();

    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<Strell::SingleInstance> m_singleInstance;
    std::unique_ptr<Platform::TerminationSignal> m_termination;
    std::unique_ptr<Clipboard> m_clipboard;
    std::unique_ptr<UserModel> m_userModel;
    std::unique_ptr<TessaronShellServices> m_shellServices;
    std::unique_ptr<VeskSyncPreferences> m_syncPreferences;
    std::unique_ptr<MediaDecoder> m_mediaDecoder;
    std::unique_ptr<MediaClipLibraryModel> m_mediaClipModel;
    // Installed by the application only when no prompt or chooser was installed before it.
    std::unique_ptr<WidgetMessagePrompt> m_messagePrompt;
    std::unique_ptr<WidgetFileChooser> m_fileChooser;
    std::unique_ptr<PromptBreakLockPrompt> m_breakLockPrompt;
    std::unique_ptr<LocationLogin> m_dialogLogin;
    LocationLogin *m_login = nullptr;
    int m_currentUser = -1;
    int m_accessLevel = Vesk::User::NoUserLevel;
    // Who logged in to the location being opened, until it has opened.
    int m_openingUser = -1;
    int m_openingLevel = Vesk::User::NoUserLevel;
    QStringList m_changedProjects;
    // True while a location being opened is checked (its login may run a dialog's loop).
    bool m_validating = false;
    LaunchDialog *m_launchDialog = nullptr;
    ControllerSyncManager *m_controllerSyncManager = nullptr;
    QAction *m_syncAction = nullptr;
    // Looks at the clips' files while a location is open.
    QTimer *m_mediaFileTimer = nullptr;
    QString m_commandLineLocation;
    bool m_startupEnded = false;
};
