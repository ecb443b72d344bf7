#pragma once

#include "launchdialoghandler.h"
#include "logintarget.h"
#include "strellapp.h"

#include <QStringList>

#include <memory>

class ApplicationLaunchedEvent;
class ControllerSyncManager;
class LaunchDialog;
class LocationLogin;
class QTranslator;
class UserModel;

namespace Strell {
class SingleInstance;
}

// The application object of the main program. Its life: createInstance() builds it, refusing a
// second running instance and ending at once for --help or an unknown option; the services that
// live for the whole run are made by the constructor and ended by the destructor in reverse
// order; start-up finishes inside the event loop (ApplicationLaunchedEvent, then the location
// named on the command line, else the launch dialog). What it does in StrellApp's location hooks
// is below the hooks' heading. GUI thread only.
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

    ~TessaronApp() override;

    // Whether this process holds the single-instance guard.
    bool isUnique() const;
    // The location named on the command line, made absolute; empty when none.
    QString commandLineLocation() const { return m_commandLineLocation; }

    int currentUser() const { return m_currentUser; }
    int accessLevel() const { return m_accessLevel; }
    void setCurrentUser(int userId, int accessLevel) override;
    // The users of the open location (database 0); empty while none is open.
    UserModel *userModel() const { return m_userModel.get(); }
    // Asked while a location with users opens: the login dialog, unless a test installed its own.
    LocationLogin &locationLogin() const { return *m_login; }
    void setLocationLogin(std::unique_ptr<LocationLogin> login);

    // Empty: the system locale and no translation.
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
    void currentProjectChanged(int databaseId) override;
    void archiveEdited() override;

private:
    TessaronApp(int &argc, char **argv);

    // False when start-up must end here (help, an unknown option).
    bool parseCommandLine();
    void postStartEvents();
    void onLaunched(const ApplicationLaunchedEvent &event);
    void runLaunchDialog();
    void createSyncAction();
    void writeCrashRecord();
    void queueChangedProjects(const QStringList &paths);
    void checkChangedProjects();

    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<Strell::SingleInstance> m_singleInstance;
    std::unique_ptr<UserModel> m_userModel;
    std::unique_ptr<LocationLogin> m_login;
    int m_currentUser = -1;
    int m_accessLevel = 255;
    QStringList m_changedProjects;
    LaunchDialog *m_launchDialog = nullptr;
    ControllerSyncManager *m_controllerSyncManager = nullptr;
    QAction *m_syncAction = nullptr;
    QString m_commandLineLocation;
    bool m_startupEnded = false;
};
