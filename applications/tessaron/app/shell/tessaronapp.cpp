/*
 * Builds the program's one application object, carries it through start-up and answers the base
 * class's questions about locations. createInstance() runs the constructor, which makes the
 * services, reads the command line and posts the start events. Nothing more happens until the
 * event loop delivers them to event(), where onLaunched() launches the base and creates the GUI.
 * The GUI is therefore null early on, and code that reaches for it checks first. Paths of changed
 * projects wait in m_changedProjects until a window is active to ask about them.
 */
#include "tessaronapp.h"

#include "applicationlaunchedevent.h"
#include "controllersyncmanager.h"
#include "draftelprojectchangeevent.h"
#include "fileopenedevent.h"
#include "importdraftelprojectscommand.h"
#include "launchdialog.h"
#include "persistentrecentfiles.h"
#include "mediacommandevent.h"
#include "nodecontroller.h"
#include "objectcreatedevent.h"
#include "playlistbuilder.h"
#include "playlistfeedbackmanager.h"
#include "popover.h"
#include "programconstants.h"
#include "showdatabase.h"
#include "showlaunchdialogevent.h"
#include "tessarongui.h"
#include "tessaronproject.h"
#include "themeinstallation.h"
#include "undocontroller.h"
#include "usermodel.h"
#include "usersdialoglogin.h"
#include "utilityconstants.h"
#include "windowgeometry.h"

#include "archive/databases.h"
#include "archiveproject.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "net/networkadapter.h"
#include "notifications/notificationcontroller.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "streams/productconstants.h"
#include "utils/messageprompt.h"
#include "utils/singleinstance.h"

#include <QAction>
#include <QCommandLineParser>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

#include <cstdio>

namespace {

// Assigned after the constructor returns, so instance() is still null for code the constructor
// calls. While the destructor runs it still points at the object.
TessaronApp *s_app = nullptr;
// Stays 0 when a second running instance is refused; a command line that cannot be parsed sets it
// to 1.
int s_startupExitCode = 0;
bool s_developerMode = false;

const QString locationSuffix = QStringLiteral("tsn");
const QString otherLocationSuffix = QStringLiteral("trv");

// Until the preferences are defined in full, their keys and defaults are read directly.
const QString numBackupsToKeepKey = QStringLiteral("Preference/System/NumBackupsToKeep");
// VeskPreferences defines both keys again with the same strings and defaults. Changing one side
// alone would make the two read different settings.
const QString languageKey = QStringLiteral("Preference/Language");

// Flushes at once, so the text is out before the shutdown that follows a failed or help-only
// start.
void printTo(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace

// A second call returns the existing object and ignores its arguments. Otherwise the new object
// survives only if it holds the guard and its command line let start-up go on. With an unknown
// option, for instance, parseCommandLine() sets the exit code to 1, the constructor sets
// m_startupEnded, the object is deleted here and runTessaron() returns 1.
TessaronApp *TessaronApp::createInstance(int &argc, char **argv)
{
    if (s_app)
        return s_app;
    s_startupExitCode = 0;
    s_app = new TessaronApp(argc, argv);
    if (s_app->isUnique() && !s_app->m_startupEnded)
        return s_app;
    TessaronGui::destroyInstance();
    delete s_app;
    s_app = nullptr;
    return nullptr;
}

TessaronApp *TessaronApp::instance()
{
    return s_app;
}

void TessaronApp::destroyInstance()
{
    // Widgets must be gone before the QApplication object is, hence the GUI first.
    TessaronGui::destroyInstance();
    delete s_app;
    s_app = nullptr;
}

int TessaronApp::startupExitCode()
{
    return s_startupExitCode;
}

bool TessaronApp::developerMode()
{
    return s_developerMode;
}

// Does nothing while no application object exists, so callers need not check for one.
void TessaronApp::markModified()
{
    if (s_app)
        s_app->setModifiedState(true);
}

// The guard is made in the initialiser list, so isUnique() can already be asked in the body. The
// command line comes last, and a start that goes on finds its services in place.
TessaronApp::TessaronApp(int &argc, char **argv)
    : StrellApp(argc, argv)
    , m_translator(std::make_unique<QTranslator>())
    , m_singleInstance(std::make_unique<Strell::SingleInstance>(ProgramConstants::singleInstanceKey()))
{
    retranslateActions();

    setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    setApplicationName(QStringLiteral("Tessaron"));
    // The launch dialog may be the sole window, and closing it would otherwise end the event loop.
    // The program leaves through an explicit exit, as in launchExit().
    setQuitOnLastWindowClosed(false);
    // Resource search path, style, palette and font; also sets Qt::AA_UseHighDpiPixmaps.
    installTheme();
    NotificationController::setIcon(2, QIcon(QStringLiteral("vlmr:/icons/issue_warning.svg")));
    // Built while no translation is installed, so that file errors stay in English.
    UtilityConstants::installFileErrorTexts();

    // Reserved: the clipboard (preferences).
    m_userModel = std::make_unique<UserModel>(0);
    // Takes a function instead of a window, so that the active window can be looked up later; none
    // exists yet.
    m_login = std::make_unique<UsersDialogLogin>(*this, [] { return QApplication::activeWindow(); });
    // Reserved: the media clip model with the show project's strategy (media library).

    PlaylistBuilder::create();
    enumerateNetworkAdapters(false);
    NodeController::createInstance();
    NodeController::instance()->start();
    PlaylistFeedbackManager::createInstance();
    // Needs the node controller, so it follows createInstance(). It must also exist before
    // createSyncAction() connects to it.
    m_controllerSyncManager = new ControllerSyncManager(NodeController::instance(), this);
    m_accessLevel = 255;

    // Returning here posts no start event; createInstance() sees the flag and deletes the object.
    if (!parseCommandLine()) {
        m_startupEnded = true;
        return;
    }

    // Reserved: restarting the sync server when its port or worker count preference changes
    // (preferences).

    postStartEvents();
}

// The node controller is stopped before it is destroyed, and the single-instance guard is given up
// after that, so a newly started program is refused until the node controller has ended.
TessaronApp::~TessaronApp()
{
    PlaylistBuilder::shutdown();
    PlaylistFeedbackManager::destroyInstance();
    if (NodeController *nodes = NodeController::instance())
        nodes->stop();
    NodeController::destroyInstance();
    m_singleInstance.reset();
    // The application keeps a plain pointer to an installed translator, so it is uninstalled
    // before it is deleted.
    removeTranslator(m_translator.get());
    m_translator.reset();
    m_changedProjects.clear();
    m_login.reset();
    m_userModel.reset();
}

bool TessaronApp::isUnique() const
{
    return m_singleInstance && m_singleInstance->isUnique();
}

void TessaronApp::setCurrentUser(int userId, int accessLevel)
{
    m_currentUser = userId;
    m_accessLevel = accessLevel;
}

// Null is ignored, which keeps m_login set and lets locationLogin() dereference it unchecked. The
// previous login is destroyed at once, so references obtained earlier must not be used afterwards.
void TessaronApp::setLocationLogin(std::unique_ptr<LocationLogin> login)
{
    if (login)
        m_login = std::move(login);
}

// Uses parse() and not process(), because process() would end the process itself on help or an
// error. Here the outcome travels back through the return value and s_startupExitCode, and the
// application object is still destroyed in order.
bool TessaronApp::parseCommandLine()
{
    QCommandLineParser parser;
    const QCommandLineOption developer(QStringList{QStringLiteral("d"), QStringLiteral("developer")},
                                       tr("Enable developer mode"));
    parser.addOption(developer);
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("location"), tr("Location file to open"));

    if (!parser.parse(arguments())) {
        printTo(stderr, parser.errorText() + QLatin1Char('\n'));
        s_startupExitCode = 1;
        return false;
    }
    // Reached only when parsing succeeded: a line with both --help and an unknown option prints
    // the error and ends with 1, not the help with 0.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        printTo(stdout, parser.helpText());
        s_startupExitCode = 0;
        return false;
    }

    s_developerMode = parser.isSet(developer);
    // value(0) gives an empty string when no location was named; further positional arguments are
    // ignored.
    const QString location = parser.positionalArguments().value(0);
    // The launched handler moves the current folder to the program's.
    m_commandLineLocation = location.isEmpty() ? QString() : QFileInfo(location).absoluteFilePath();
    return true;
}

// A second instance shows its message right here and posts nothing, since createInstance() is
// about to delete it.
void TessaronApp::postStartEvents()
{
    if (!isUnique()) {
        MessagePrompt::show(activeWindow(), QCoreApplication::translate("QObject", "Error"),
                            QCoreApplication::translate(
                                "QObject", "An instance of this program is already running.\nPlease close it and try again."),
                            QString());
        return;
    }
    // High priority puts the launch ahead of normal events already queued by the services, and
    // ahead of the file event below, which needs the launched program. The flag asks for the
    // launch dialog only when no location was named.
    postEvent(this, new ApplicationLaunchedEvent(m_commandLineLocation.isEmpty()), Qt::HighEventPriority);
    if (!m_commandLineLocation.isEmpty())
        postEvent(this, new FileOpenedEvent(m_commandLineLocation));
}

// Runs for the events delivered to objects throughout the program, so the filter sits on a busy
// path. When it returns true the event counts as handled and its receiver never sees it.
bool TessaronApp::notify(QObject *receiver, QEvent *event)
{
    if (Popover::filterEvent(receiver, event))
        return true;
    return StrellApp::notify(receiver, event);
}

// The program's own notices end here with true, even if there is no GUI yet to pass them to. Media
// command events and activation are acted on and then still go to the base class.
bool TessaronApp::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    TessaronGui *gui = TessaronGui::instance();
    if (type == ObjectCreatedEvent::eventType()) {
        if (gui)
            gui->objectCreated(event);
        return true;
    }
    if (type == DraftelProjectChangeEvent::eventType()) {
        queueChangedProjects(static_cast<DraftelProjectChangeEvent *>(event)->paths());
        return true;
    }
    if (type == ApplicationLaunchedEvent::eventType()) {
        onLaunched(*static_cast<ApplicationLaunchedEvent *>(event));
        return true;
    }
    // Checked on delivery, not when posted: if a location has opened in between, its database id
    // is no longer -1 and no dialog appears.
    if (type == ShowLaunchDialogEvent::eventType()) {
        // One dialog at a time: a request arriving inside its own loop is already answered.
        if (!m_launchDialog && (!project() || project()->databaseId() == -1))
            runLaunchDialog();
        return true;
    }
    // No return here, so StrellApp::event() receives it as well.
    if (type == VeskOperations::MediaCommandEvent::eventType() && gui)
        gui->mediaCommandExecuted(event);
    // While the launch dialog runs its own loop, a request to open a file is answered by the
    // dialog, and its answer is passed on. Without a dialog both types go to StrellApp::event().
    if ((type == QEvent::FileOpen || type == FileOpenedEvent::eventType()) && m_launchDialog)
        return sendEvent(m_launchDialog, event);
    // Projects that changed while no window was active are asked about when the user comes back.
    if (type == QEvent::ApplicationActivate)
        checkChangedProjects();
    return StrellApp::event(event);
}

// Handles the launched event in two equal progress steps: the base class's launch, then the GUI.
// The reporter lives on the stack, so the pointers handed out are good only until this method
// returns.
void TessaronApp::onLaunched(const ApplicationLaunchedEvent &event)
{
    QDir::setCurrent(applicationDirPath());
    ProgressReporter progress;
    progress.pushStage(std::vector<qint64>{1, 1});
    launch(&progress);
    progress.advance(1);
    TessaronGui::create(&progress);
    // Posted instead of run directly, so that this method can finish its progress stage before the
    // dialog starts its nested loop.
    if (event.showLaunchDialog())
        postEvent(this, new ShowLaunchDialogEvent);
    progress.popStage();
}

// The dialog lives on the stack and m_launchDialog points to it while it runs, which is how
// event() finds it. The pointer must be cleared before returning, or later file events would be
// sent to a destroyed dialog.
void TessaronApp::runLaunchDialog()
{
    VersionedSettings *settings = VersionedSettings::instance();
    const QScreen *screen = primaryScreen();
    const QString suffix = screen && screen->devicePixelRatio() >= 2 ? QStringLiteral("@2x") : QString();

    LaunchDialog dialog(recentFiles());
    m_launchDialog = &dialog;
    dialog.setHeaderPixmap(QPixmap(QStringLiteral("vlmr:/vendor_header") + suffix + QStringLiteral(".png")));
    dialog.setButtonDescription(LaunchDialog::NewButton, tr("Create a new location"));
    dialog.setButtonDescription(LaunchDialog::OpenButton, tr("Browse for an existing location"));
    dialog.setWindowTitle(applicationDisplayName() + QStringLiteral(" - ") + SoftwareVersion::current().toString());
    // Qt::CustomizeWindowHint turns the default title bar hints off, so the wanted ones are
    // listed. The flags are set before the geometry is restored because changing them can recreate
    // the window.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint);
    // The empty rectangle makes the size hint the default when nothing has been saved.
    restoreWindowGeometry(settings, &dialog, QStringLiteral("LaunchDialog"), QRect(), nullptr);
    dialog.run(*this);
    saveWindowGeometry(settings, &dialog, QStringLiteral("LaunchDialog"));
    m_launchDialog = nullptr;
}

bool TessaronApp::launchNew()
{
    return newProject();
}

bool TessaronApp::launchOpen(const QString &path)
{
    return openRecentProject(path);
}

bool TessaronApp::launchBrowse()
{
    return browseForProject();
}

// Calls QCoreApplication::exit(), not the C function: it only asks the event loop to return, so
// runTessaron() still gets to destroy the instance.
bool TessaronApp::launchExit()
{
    exit(0);
    return true;
}

// Reuses one translator: it is taken out, loaded again and put back, and only then are the texts
// fetched, since tr() would otherwise still give the old language. For example, "de" loads
// :/languages/tessaron_de.qm.
void TessaronApp::setLanguage(const QString &language)
{
    removeTranslator(m_translator.get());
    if (!language.isEmpty()) {
        if (language == QLatin1String("zh-CN"))
            QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::AnyCountry));
        m_translator->load(QStringLiteral(":/languages/tessaron_%1.qm").arg(language), QString(),
                           QStringLiteral(""), QStringLiteral(""));
    } else {
        QLocale::setDefault(QLocale::system());
        // Loading discards the translator's previous contents, so tr() falls back to the source
        // texts.
        m_translator->load(QString());
    }
    installTranslator(m_translator.get());
    retranslateActions();
    // Null until createSyncAction() has run.
    if (m_syncAction) {
        m_syncAction->setText(tr("Sync"));
        m_syncAction->setIconText(tr("Sync"));
    }
}

// Leaves the action without a text; the setLanguage() call that follows in applicationStarted()
// supplies it.
void TessaronApp::createSyncAction()
{
    m_syncAction = new QAction(this);
    m_syncAction->setEnabled(true);
    connect(m_syncAction, &QAction::triggered, m_controllerSyncManager, &ControllerSyncManager::startSync);
    // F1 belongs to the views.
    helpAction()->setShortcut(QKeySequence());
}

void TessaronApp::writeCrashRecord()
{
    // Reserved: the crash record the crash monitor reads (crash hand-over).
}

// Collects paths without duplicates: A, B, A leaves A, B and leads to one prompt.
void TessaronApp::queueChangedProjects(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!m_changedProjects.contains(path))
            m_changedProjects.append(path);
    }
    // With no active window the paths wait for the next ApplicationActivate.
    if (activeWindow())
        checkChangedProjects();
}

// Asks once for the whole batch and imports it if the user agrees. Declining drops the paths, so
// the question returns only when a project is reported as changed again.
void TessaronApp::checkChangedProjects()
{
    if (m_changedProjects.isEmpty())
        return;
    QStringList paths;
    // Emptied before the prompt opens: the prompt runs its own event loop, and an activation
    // during it would otherwise ask about the same paths again. Changes reported meanwhile gather
    // in the emptied list.
    paths.swap(m_changedProjects);
    TessaronGui *gui = TessaronGui::instance();
    const QString text = paths.size() == 1
                             ? tr("The project, %1, has changed since it was last imported.").arg(paths.first())
                             : tr("Some of the projects have changed since they were last imported.");
    if (!MessagePrompt::detailed(gui ? gui->dialogParent() : nullptr, tr("Project modified"), text,
                                 tr("Updating projects cannot be undone and the undo history will be cleared."),
                                 QString(), tr("Update")))
        return;
    UndoController::instance()->pushIfExecutable(new ImportDraftelProjectsCommand(paths));
}

// Location hooks.

void TessaronApp::modifiedChanged(bool modified)
{
    if (TessaronGui *gui = TessaronGui::instance())
        gui->setWindowsModified(modified);
}

// The ids are agreed with StrellApp, so a text may be reworded but not renumbered. Ids not handled
// here get the base class's text.
QString TessaronApp::text(int id) const
{
    switch (id) {
    case 0: return tr("New Location...");
    case 1: return tr("Open Location...");
    case 2: return tr("Save Location");
    case 3: return tr("Save Location As New...");
    case 4: return tr("Close Location");
    case 5: return tr("Choose a location to open");
    case 6: return applicationName() + QStringLiteral(" locations");
    case 7: return tr("New location");
    case 8: return tr("Open location");
    case 9: return tr("Failed to create the location");
    case 10: return tr("Failed to open the location");
    case 11: return tr("Cannot open the location");
    // arg() replaces the lowest-numbered marker, so the application name fills %1 and %2 is left
    // for the caller. Texts 22 and 23 likewise keep their markers for the caller to fill.
    case 12: return tr("The location %2 was saved in a newer version of %1.").arg(applicationName());
    case 13: return tr("There was an error detected while validating the location.");
    case 14: return tr("An error occurred while opening the location.");
    case 15: return tr("Closing previous location...");
    case 16: return tr("Choose a disk location for this file");
    case 17: return tr("Failed to save location");
    case 18: return tr("There was an error when saving the location.");
    case 19: return tr("Location is modified");
    case 20: return tr("The location is modified. Do you want to save changes?");
    case 21: return tr("Revert location");
    case 22: return tr("The location, %1, is already open. Do you want to lose any changes and revert to the saved version?");
    case 23: return tr("The location %1 was last saved in an old software version (%2).");
    default: return StrellApp::text(id);
    }
}

// Null until the GUI exists.
ProgressReporter *TessaronApp::progressReporter()
{
    TessaronGui *gui = TessaronGui::instance();
    return gui ? gui->progress() : nullptr;
}

QString TessaronApp::fileSuffix() const
{
    return locationSuffix;
}

// The sync action is created before the language is set, because setLanguage() gives it its text.
void TessaronApp::applicationStarted(ProgressReporter *)
{
    writeCrashRecord();
    createSyncAction();
    setLanguage(VersionedSettings::instance()->value(languageKey, QString()).toString());
}

// No pointer is kept here, so the new project belongs to the caller.
ArchiveProject *TessaronApp::createProject(bool keepWorkingFolder)
{
    return new TessaronProject(keepWorkingFolder);
}

// The folder path is built the same way in saveDatabaseCopy(), and the two must stay in step. The
// header bytes written here have the layout that savedSoftwareVersion() decodes.
Archive::LoadParameters TessaronApp::databaseFileInfo(const QString &workingFolder, bool openExisting)
{
    Archive::LoadParameters header;
    header.path = workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName();
    header.maximumVersion = Archive::currentFormatVersion;
    header.openExisting = openExisting;
    header.versionRead = 0;
    writeVersionHeader(header.header);
    return header;
}

int TessaronApp::openDatabase()
{
    return Vesk::ShowDatabase::create(-1);
}

SoftwareVersion TessaronApp::savedSoftwareVersion(const Archive::LoadParameters &header)
{
    QDataStream in(header.header);
    VersionStamp stamp;
    readVersionHeader(in, stamp);
    return stamp.version;
}

quint16 TessaronApp::formatVersion() const
{
    return Archive::currentFormatVersion;
}

// A missing setting gives 1, but a stored text that is not a number gives 0.
unsigned TessaronApp::backupsToKeep() const
{
    return VersionedSettings::instance()->value(numBackupsToKeepKey, 1).toUInt();
}

// Offers two filters with the program's own preselected: "Tessaron location (*.tsn)", then "Other
// locations (*.trv)".
QString TessaronApp::chooseProjectFile()
{
    FileDialogSetting setting;
    setting.key = QStringLiteral("File/LastProject");
    setting.location = QStandardPaths::DocumentsLocation;
    const QString first = tr("%1 location (*.%2)").arg(applicationName(), locationSuffix);
    const QString other = tr("Other locations (*.%1)").arg(otherLocationSuffix);
    return getOpenFileNameRemembered(activeWindow(), setting, QString(), text(5), {first, other}, first);
}

void TessaronApp::saveDatabaseCopy(const QString &workingFolder, const QUuid &uuid, int databaseId)
{
    Archive::saveDatabaseAs(workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName(), Archive::currentFormatVersion, 0,
                            0, uuid, databaseId);
}

StrellApp::ArchiveSignalTable TessaronApp::archiveSignalTable() const
{
    // Reserved: the change slots and their table (views and models).
    return {};
}

void TessaronApp::createRootObjects(int databaseId)
{
    Vesk::ShowDatabase::createRootObjects(databaseId);
}

// An id of -1 means that no location is open. The dialog is posted, not run, so event() can skip
// it if another location opens before the event is delivered.
void TessaronApp::currentProjectChanged(int databaseId)
{
    if (TessaronGui *gui = TessaronGui::instance())
        gui->setCurrentProject(databaseId);
    if (databaseId == -1)
        postEvent(this, new ShowLaunchDialogEvent);
}

void TessaronApp::archiveEdited()
{
    if (TessaronGui *gui = TessaronGui::instance())
        gui->archiveEdited();
}
