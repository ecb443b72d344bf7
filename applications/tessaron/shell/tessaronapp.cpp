/*
 * Runs the program from start to end: installs the services, reads the command line, opens the
 * windows and the launch dialog, and keeps them in step with the open location. The constructor
 * sets the services up and posts events; the rest of the start happens in event() once the loop
 * runs. Hooks called around opening, saving and closing a location move the user, the timers and
 * the sync server along with it. The archive's signals reach the change slots, which pass them to
 * the GUI, the models and the playlist builder. A database id of -1 means that no location is
 * open.
 */
#include "shell/tessaronapp.h"

#include "shellwidgets/clipboard.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/launchdialog.h"
#include "shellwidgets/locationhooks.h"
#include "shellwidgets/locationlogin.h"
#include "shellwidgets/objecteditrequestevent.h"
#include "shellwidgets/persistentrecentfiles.h"
#include "shellwidgets/usermodel.h"
#include "shellwidgets/usersdialoglogin.h"
#include "shellwidgets/veskpreferences.h"
#include "commands/folderrename.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/mediaclipmodelveskprojectstrategy.h"
#include "commands/mediacommandevent.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "shellwidgets/veskwindow.h"
#include "gui_kit/accessiblefactory.h"
#include "gui_kit/activationkeeper.h"
#include "gui_kit/popover.h"
#include "gui_kit/themeinstallation.h"
#include "gui_kit/vanishedwindowerrors.h"
#include "gui_kit/widgetfilechooser.h"
#include "gui_kit/widgetmessageprompt.h"
#include "location/tessaronproject.h"
#include "location/utilityconstants.h"
#include "media/mediacliplibrarymodel.h"
#include "media/mediadecoder.h"
#include "media/objectfoldermodel.h"
#include "model/concatenatingmessagehandler.h"
#include "model/draftelprojectchangeevent.h"
#include "model/draftelprojectstore.h"
#include "model/locationcontent.h"
#include "model/locationservices.h"
#include "model/loginsalts.h"
#include "model/mediaclipmodel.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/mediaclip.h"
#include "model/resourcemanager.h"
#include "model/resourcereference.h"
#include "model/abstractissuetracker.h"
#include "model/typedarraychange.h"
#include "model/usagetracking.h"
#include "model/user.h"
#include "network/nodecontroller.h"
#include "network/playlistfeedbackmanager.h"
#include "media/view/accessiblemedialibraryview.h"
#include "panorama/accessiblepanoramaplanview.h"
#include "panorama/accessibleprojectcontentsview.h"
#include "schedules/accessiblescheduleview.h"
#include "playlists/accessibleplayactionlist.h"
#include "playlists/accessibleplaylistlist.h"
#include "playlists/accessibleplaylistrow.h"
#include "playlists/accessibleplaylistoverridewidget.h"
#include "shell/applicationlaunchedevent.h"
#include "shell/blockedwindowclose.h"
#include "shell/mainwindowsgui.h"
#include "shell/programconstants.h"
#include "shell/promptbreaklockprompt.h"
#include "shell/showlaunchdialogevent.h"
#include "shell/tessarongui.h"
#include "shell/tessaronshellservices.h"
#include "shell/windowgeometry.h"
#include "sync/controllersyncmanager.h"
#include "sync/playlistbuilder.h"
#include "sync/syncserver.h"
#include "syncview/controllersyncwidget.h"
#include "syncview/vesksyncpreferences.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "location/archiveproject.h"
#include "schedules/abstractscheduleview.h"
#include "values/astroclock.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "net/networkadapter.h"
#include "notifications/notification.h"
#include "notifications/notificationcontroller.h"
#include "platform/crashclient.h"
#include "platform/crashhandover.h"
#include "platform/sharedclientrecord.h"
#include "platform/terminationsignal.h"
#include "settings/filechooser.h"
#include "settings/versionedsettings.h"
#include "streams/productconstants.h"
#include "utils/messageprompt.h"
#include "utils/missingservice.h"
#include "utils/singleinstance.h"

#include <QAction>
#include <QCommandLineParser>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
static void initLanguageResources()
{
    // Registers the compiled-in translations, which Qt does not do by itself when resources are
    // linked from a static library. Without it the ":/languages/" paths used by setLanguage()
    // might not resolve.
    Q_INIT_RESOURCE(languages);
}

namespace {

// Assigned only after the constructor has returned, so instance() is null while the constructor
// runs. It is reset after the delete, so code called from the destructor still finds the
// application here.
TessaronApp *s_app = nullptr;
// Kept outside the object because createInstance() deletes the application when a start ends
// early, and the code is asked for afterwards. Arguments that cannot be parsed make it 1; the help
// text and a refused second start leave it at 0.
int s_startupExitCode = 0;
// Written by parseCommandLine() once the arguments have parsed and no help was asked for. It
// belongs to no instance, so it can be read without one.
bool s_developerMode = false;

// How often the clips' files are looked at: a file put back shows within this.
constexpr int MediaFileCheckMs = 2000;
// After SIGTERM the program has ended within this, its teardown included.
constexpr int TerminationBoundMs = 15000;

// Without a login installed nobody can log in, so a location with users stays closed.
class NoLogin : public LocationLogin
{
public:
    // Refuses whatever it is asked for, so validateProject() can pass a login object on without a
    // null case.
    bool login(int) override { return false; }
};

void printTo(FILE *stream, const QString &text)
{
    // Converted to the local 8-bit encoding that a terminal expects and written by length. The
    // flush matters because the process may end right after this text.
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// A receiver that fails (an edit refused inside a delivery, say) must neither stop the delivery
// to the others nor reach the committer, whose edit has already been applied.
template <typename Deliver>
void deliverSafely(const char *slot, Deliver &&deliver)
{
    // Only archive exceptions stop here; others pass through. An exception ends the rest of the
    // work of the slot it came from, and the signal's other receivers still get their turn. The
    // slot name in the log tells which delivery failed, since the file and line printed are those
    // of this helper.
    try {
        deliver();
    } catch (const Archive::archive_exception &error) {
        qWarning("TessaronApp::%s: %s (%s:%d)", slot, error.what(), __FILE__, __LINE__);
    }
}

} // namespace

TessaronApp *TessaronApp::createInstance(int &argc, char **argv)
{
    // A repeated call returns the application already there and ignores the new arguments.
    if (s_app)
        return s_app;
    s_startupExitCode = 0;
    s_app = new TessaronApp(argc, argv);
    // Two ways of starting end here without an application: another process holds the
    // single-instance key, or the command line asked for help or could not be parsed. Both go
    // through the full teardown below and give the caller null, who then reads startupExitCode().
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
    // The GUI goes first, while the application object and the services installed by its
    // constructor still exist. The destructor therefore closes a location that is still open with
    // no GUI left to tell.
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

void TessaronApp::markModified()
{
    // Without an open location there is nothing to save: Save stays disabled.
    if (s_app && s_app->project() && s_app->project()->databaseId() != -1)
        s_app->setModifiedState(true);
}

const QUuid &TessaronApp::clipboardGeneration()
{
    // The method returns a reference, so the null id for the time without a clipboard has to live
    // in a static rather than in a temporary.
    static const QUuid none;
    return s_app && s_app->m_clipboard ? s_app->m_clipboard->generation() : none;
}

QString TessaronApp::getOverrideBackgroundImage(QWidget *parent)
{
    return LocationHooks::getOverrideBackgroundImage(parent);
}

QString TessaronApp::getPanoramaBackgroundImage(QWidget *parent)
{
    return LocationHooks::getPanoramaBackgroundImage(parent);
}

namespace {

// The toolkit's controls and the program's own painted ones, before any window is made.
void installAccessibility()
{
    AccessibleFactory::install();
    // The keys are class names given as plain strings, which the compiler cannot check. Renaming
    // one of these widget classes means changing its key here too, or its accessible interface is
    // no longer found by that name.
    AccessibleFactory::registerClass(QStringLiteral("PlaylistOverrideWidget"), &AccessiblePlaylistOverrideWidget::create);
    AccessibleFactory::registerClass(QStringLiteral("PlayActionListView"), &AccessiblePlayActionList::create);
    AccessibleFactory::registerClass(QStringLiteral("PlaylistItemEditorWidget"), &AccessiblePlaylistRow::create);
    AccessibleFactory::registerClass(QStringLiteral("PlaylistView"), &AccessiblePlaylistList::create);
    AccessibleFactory::registerClass(QStringLiteral("PanoramaPlanView"), &AccessiblePanoramaPlanView::create);
    AccessibleFactory::registerClass(QStringLiteral("PresetListView"), &AccessibleMediaLibraryView::create);
    AccessibleFactory::registerClass(QStringLiteral("ProjectContentsItemView"), &AccessibleProjectContentsView::create);
    AccessibleFactory::registerClass(QStringLiteral("AbstractScheduleView"), &AccessibleScheduleView::create);
    AccessibleFactory::registerClass(QStringLiteral("VeskWindow"), &VeskWindow::accessibleMainWindow);
}

} // namespace

TessaronApp::TessaronApp(int &argc, char **argv)
    : StrellApp(argc, argv)
    , m_translator(std::make_unique<QTranslator>())
    , m_qtTranslator(std::make_unique<QTranslator>())
    , m_singleInstance(std::make_unique<Strell::SingleInstance>(ProgramConstants::singleInstanceKey()))
{
    // No translator is installed yet, so the actions get their source texts here. setLanguage()
    // calls this again once the language is known.
    retranslateActions();
    // Comes this early because later steps of the constructor may already have something to ask or
    // tell, such as the message about a second instance in postStartEvents().
    installPrompts();

    setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    setApplicationName(QStringLiteral("Tessaron"));
    // Before any digest is made: a site whose controllers carry their own salts names them in the
    // settings, and without them no login to those controllers can succeed.
    Vesk::LoginSalts::setCurrent(Vesk::LoginSalts::fromSettings(*VersionedSettings::instance()));
    // Closing a location closes its windows, and the launch dialog follows by a posted event. With
    // Qt's default the program could end in between, when the last window has gone. The loop is
    // therefore ended explicitly, by launchExit() or onTerminationSignal() for example.
    setQuitOnLastWindowClosed(false);
    // Resource search path, style, palette and font; also sets Qt::AA_UseHighDpiPixmaps.
    installTheme();
    installAccessibility();
    // Without a window manager nothing hands the activation back when a prompt closes.
    new ActivationKeeper(this);
    // Both filters below look at native X11 events and mean nothing on other platforms. They are
    // function statics, so they live until the process ends, longer than this object, and Qt never
    // holds a pointer to a filter that has gone.
    if (platformName() == QLatin1String("xcb")) {
        static VanishedWindowErrors vanishedWindowErrors;
        installNativeEventFilter(&vanishedWindowErrors);
        // While a sync runs, the primary window's close button asks whether to stop it; behind
        // any other modal window, or a run that has ended, it stays as Qt leaves it.
        static BlockedWindowClose blockedWindowClose([](QWidget *window, QWidget *modal) {
            // Looked up at each close rather than captured, since the GUI is created long after
            // this filter and destroyed before the application. The cast gives null for another
            // implementation of the GUI interface, and the answer is then no.
            auto *gui = qobject_cast<MainWindowsGui *>(TessaronGui::instance());
            TessaronApp *app = TessaronApp::instance();
            ControllerSyncManager *sync = app ? app->controllerSyncManager() : nullptr;
            return gui && window == gui->primaryWindow() && sync && sync->isRunning()
                   && qobject_cast<ControllerSyncWidget *>(modal);
        });
        installNativeEventFilter(&blockedWindowClose);
    }
    // Type 2 is the one given to the notifications posted further down in this file, so they all
    // carry this warning icon.
    NotificationController::setIcon(2, QIcon(QStringLiteral("vlmr:/icons/issue_warning.svg")));
    // Built while no translation is installed, so that file errors stay in English.
    UtilityConstants::installFileErrorTexts();

    m_clipboard = std::make_unique<Clipboard>();
    m_userModel = std::make_unique<UserModel>(0);
    m_shellServices = std::make_unique<TessaronShellServices>();
    // One object serves both interfaces. The destructor has to clear both pointers before it
    // deletes the object.
    ShellServices::setInstance(m_shellServices.get());
    LocationServices::setInstance(m_shellServices.get());
    // The parent is a function because the login dialog opens much later: it asks for the window
    // that is active then, not for the one active now. m_login is a plain pointer to this object
    // and must be cleared before the object goes.
    m_dialogLogin = std::make_unique<UsersDialogLogin>(*this, [] { return QApplication::activeWindow(); });
    m_login = m_dialogLogin.get();
    // Before the sync manager, which follows the preferences from its construction.
    m_syncPreferences = std::make_unique<VeskSyncPreferences>();
    SyncPreferences::setInstance(m_syncPreferences.get());
    // The media library: the decoder the import asks, the folder renamer, and the one clip model.
    m_mediaDecoder = std::make_unique<FfmpegMediaDecoder>();
    MediaDecoder::setInstance(m_mediaDecoder.get());
    ObjectFolderModel::setFolderRenamer(pushFolderRename);
    // The change slots and the opening and closing hooks call MediaClipModel::instance() without a
    // null check, so a model has to stay installed for as long as a location can be open.
    m_mediaClipModel =
        std::make_unique<MediaClipLibraryModel>(std::make_unique<MediaClipModelVeskProjectStrategy>());
    MediaClipModel::setInstance(m_mediaClipModel.get());

    PlaylistBuilder::create();
    enumerateNetworkAdapters(false);
    NodeController::createInstance();
    NodeController::instance()->start();
    PlaylistFeedbackManager::createInstance();
    // Needs the node controller created above, whose pointer it is given. The order of these two
    // must stay.
    m_controllerSyncManager = new ControllerSyncManager(NodeController::instance(), this);
    m_controllerSyncManager->setDialogFactory([]() -> ControllerSyncDialog * {
        // Runs when a sync needs its dialog, not now. By then there is normally a GUI to supply
        // the parent window and the issue tracker; without one the active window is the parent and
        // no issues are handed over.
        TessaronGui *gui = TessaronGui::instance();
        QWidget *parent = gui ? gui->dialogParent() : activeWindow();
        auto *dialog = new ControllerSyncWidget(parent, NodeController::instance(), gui ? gui->locationIssues() : nullptr);
        // The dialog is modal: Quit's shortcut works from it, and asks before it stops the run.
        dialog->addAction(exitAction());
        return dialog;
    });
    m_termination = std::make_unique<Platform::TerminationSignal>(TerminationBoundMs);
    connect(m_termination.get(), &Platform::TerminationSignal::received, this, &TessaronApp::onTerminationSignal);
    m_accessLevel = Vesk::User::NoUserLevel;
    // Run after the last service is installed, so that a name in this list means a real gap. A
    // step that installs another service belongs above this loop, with its own entry in
    // services().
    for (const QString &service : missingServices())
        reportMissingService(qPrintable(service), __FILE__, __LINE__);

    // A failed parse leaves the object half started on purpose: no preferences are followed and no
    // start event is posted. m_startupEnded tells createInstance() to delete it again.
    if (!parseCommandLine()) {
        m_startupEnded = true;
        return;
    }

    // Connected only after the services exist, since a changed preference can restart the sync
    // server. The new value is ignored here; whoever reacts reads it from the preferences.
    connect(VeskPreferences::instance(), &Preferences::valueChanged, this,
            [this](uint id, const QVariant &) { onPreferenceChanged(id); });
    AbstractScheduleView::setPreferences(VeskPreferences::instance());

    postStartEvents();
}

TessaronApp::~TessaronApp()
{
    // A location still open (the loop ended without the Exit action) takes its sync server and
    // imported projects down while the services they use still exist.
    if (project() && project()->databaseId() != -1)
        closeProject(nullptr);
    // From here on no location is open. The builder and the feedback manager go before the node
    // controller, which is stopped first and then destroyed.
    PlaylistBuilder::shutdown();
    PlaylistFeedbackManager::destroyInstance();
    if (NodeController *nodes = NodeController::instance())
        nodes->stop();
    NodeController::destroyInstance();
    // Gives the single-instance key up, so a new start is accepted from here on. It comes after
    // the location has closed and the controllers' traffic has stopped, so the two processes do
    // not overlap in that work.
    m_singleInstance.reset();
    // Taken out of Qt's list before it is deleted, as Qt keeps only a pointer to an installed
    // translator. The same holds for the Qt translator below.
    removeTranslator(m_translator.get());
    m_translator.reset();
    removeTranslator(m_qtTranslator.get());
    m_qtTranslator.reset();
    m_userModel.reset();
    // Its jobs end before the services its strategy asks go.
    if (MediaClipModel::instance() == m_mediaClipModel.get())
        MediaClipModel::setInstance(nullptr);
    m_mediaClipModel.reset();
    if (MediaDecoder::instance() == m_mediaDecoder.get())
        MediaDecoder::setInstance(nullptr);
    m_mediaDecoder.reset();
    ObjectFolderModel::setFolderRenamer(nullptr);
    m_clipboard.reset();
    // The shared pointers are cleared before the object behind them is deleted, so a late caller
    // finds null instead of a dangling pointer. The decoder, the clip model and the sync
    // preferences follow the same order, and are cleared only if they are still the ones made
    // here.
    ShellServices::setInstance(nullptr);
    LocationServices::setInstance(nullptr);
    m_shellServices.reset();
    if (SyncPreferences::installed() == m_syncPreferences.get())
        SyncPreferences::setInstance(nullptr);
    m_syncPreferences.reset();
    m_changedProjects.clear();
    // The plain pointer refers to the object deleted on the next line.
    m_login = nullptr;
    m_dialogLogin.reset();
    // Last, so that the teardown steps above can still show a message.
    uninstallPrompts();
}

void TessaronApp::installPrompts()
{
    // Fills only empty places: a prompt that was installed before the application was made is
    // kept. The member pointer then stays null, which is how uninstallPrompts() knows that there
    // is nothing of its own to remove.
    if (!MessagePrompt::instance()) {
        m_messagePrompt = std::make_unique<WidgetMessagePrompt>();
        MessagePrompt::setInstance(m_messagePrompt.get());
    }
    if (!FileChooser::instance()) {
        m_fileChooser = std::make_unique<WidgetFileChooser>();
        FileChooser::setInstance(m_fileChooser.get());
    }
    if (!TessaronProject::breakLockPrompt()) {
        m_breakLockPrompt = std::make_unique<PromptBreakLockPrompt>();
        TessaronProject::setBreakLockPrompt(m_breakLockPrompt.get());
    }
}

// Only what is still ours: a prompt installed over it since belongs to someone else.
void TessaronApp::uninstallPrompts()
{
    // Two conditions for each prompt: it was made here, and it is still the installed one. The
    // objects are deleted only after all three places have been looked at, so no installed pointer
    // refers to a deleted prompt.
    if (m_breakLockPrompt && TessaronProject::breakLockPrompt() == m_breakLockPrompt.get())
        TessaronProject::setBreakLockPrompt(nullptr);
    if (m_fileChooser && FileChooser::instance() == m_fileChooser.get())
        FileChooser::setInstance(nullptr);
    if (m_messagePrompt && MessagePrompt::instance() == m_messagePrompt.get())
        MessagePrompt::setInstance(nullptr);
    m_breakLockPrompt.reset();
    m_fileChooser.reset();
    m_messagePrompt.reset();
}

QStringList TessaronApp::missingServices() const
{
    return services(false);
}

QStringList TessaronApp::serviceNames() const
{
    return services(true);
}

// The one list of the services, each with whether it is installed.
QStringList TessaronApp::services(bool every) const
{
    QStringList names;
    // With every set, each name is listed; otherwise only those whose condition is false. Both
    // public lists come from these calls, so a service added here appears in both, in this order.
    const auto need = [every, &names](bool installed, const char *service) {
        if (every || !installed)
            names << QLatin1String(service);
    };
    need(MessagePrompt::instance(), "MessagePrompt");
    need(FileChooser::instance(), "FileChooser");
    need(TessaronProject::breakLockPrompt(), "BreakLockPrompt");
    // Some entries compare with the application's own object instead of asking for any instance. A
    // replacement installed over ShellServices, LocationServices, MediaClipModel or
    // SyncPreferences therefore counts as missing, while a foreign MessagePrompt or FileChooser
    // counts as present.
    need(m_shellServices && ShellServices::instance() == m_shellServices.get(), "ShellServices");
    need(m_shellServices && LocationServices::instance() == m_shellServices.get(), "LocationServices");
    need(m_login, "LocationLogin");
    need(PlaylistBuilderInterface::instance(), "PlaylistBuilderInterface");
    need(MediaDecoder::instance(), "MediaDecoder");
    need(m_mediaClipModel && MediaClipModel::instance() == m_mediaClipModel.get(), "MediaClipModel");
    need(NodeController::instance(), "NodeController");
    need(PlaylistFeedbackManager::instance(), "PlaylistFeedbackManager");
    need(m_controllerSyncManager && m_controllerSyncManager->dialogFactory(), "ControllerSyncDialog factory");
    need(m_syncPreferences && SyncPreferences::installed() == m_syncPreferences.get(), "SyncPreferences");
    return names;
}

bool TessaronApp::isUnique() const
{
    // False also once the destructor has released the key.
    return m_singleInstance && m_singleInstance->isUnique();
}

void TessaronApp::setCurrentUser(int userId, int accessLevel)
{
    // During validateProject() these two members belong to the location being opened, so a login
    // made there does not touch the user of the location that is still open.
    m_currentUser = userId;
    m_accessLevel = accessLevel;
}

bool TessaronApp::parseCommandLine()
{
    QCommandLineParser parser;
    const QCommandLineOption developer(QStringList{QStringLiteral("d"), QStringLiteral("developer")},
                                       tr("Enable developer mode"));
    parser.addOption(developer);
    const QCommandLineOption help = parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("location"), tr("Location file (.tsn) to open"),
                                 QStringLiteral("[location]"));

    // parse() only reports an error, where process() would end the program on the spot. The return
    // value lets the constructor finish and createInstance() clean up before the process ends with
    // code 1.
    if (!parser.parse(arguments())) {
        printTo(stderr, parser.errorText() + QLatin1Char('\n'));
        s_startupExitCode = 1;
        return false;
    }
    // Checked before developer mode and the location are taken over, so asking for help together
    // with other arguments only prints the help.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        printTo(stdout, parser.helpText());
        s_startupExitCode = 0;
        return false;
    }

    s_developerMode = parser.isSet(developer);
    // value(0) gives an empty string when no location was named; further positional arguments are
    // ignored. A relative name is resolved now: "show.tsn" given in /home/me becomes
    // /home/me/show.tsn and still names that file after onLaunched() has changed the current
    // folder.
    const QString location = parser.positionalArguments().value(0);
    // The launched handler moves the current folder to the program's.
    m_commandLineLocation = location.isEmpty() ? QString() : QFileInfo(location).absoluteFilePath();
    return true;
}

void TessaronApp::postStartEvents()
{
    // Only a message is shown and no event is posted, so nothing would start even if the loop ran.
    // createInstance() makes the same test afterwards and deletes the object.
    if (!isUnique()) {
        MessagePrompt::show(activeWindow(), QCoreApplication::translate("QObject", "Error"),
                            QCoreApplication::translate(
                                "QObject", "An instance of this program is already running.\nPlease close it and try again."),
                            QString());
        return;
    }
    // The launched event must arrive first because it builds the GUI that the opened file is shown
    // in; the higher priority keeps it ahead. Without a location its argument is true and the
    // launch dialog follows. With one it is false and the file event posted next opens the
    // location.
    postEvent(this, new ApplicationLaunchedEvent(m_commandLineLocation.isEmpty()), Qt::HighEventPriority);
    if (!m_commandLineLocation.isEmpty())
        postEvent(this, new FileOpenedEvent(m_commandLineLocation));
}

bool TessaronApp::notify(QObject *receiver, QEvent *event)
{
    // A popover sees each event before its receiver does. True means that the event ends here and
    // the receiver never gets it.
    if (Popover::filterEvent(receiver, event))
        return true;
    return StrellApp::notify(receiver, event);
}

// Receives the program's own events, posted or sent, and the system's. Most of the program's own
// types end here with true even when there is nothing to do, so the base class does not see them.
// Media command events and activation are also passed on to the base class.
bool TessaronApp::event(QEvent *event)
{
    const QEvent::Type type = event->type();
    // The events of commands are posted: one delivered after its location closed concerns none.
    TessaronGui *gui = project() && project()->databaseId() != -1 ? TessaronGui::instance() : nullptr;
    if (type == ObjectCreatedEvent::eventType()) {
        if (gui)
            gui->objectCreated(event);
        return true;
    }
    if (type == ObjectEditRequestEvent::eventType()) {
        if (gui)
            gui->objectEditRequested(event);
        return true;
    }
    if (type == DraftelProjectChangeEvent::eventType()) {
        // Needs no look at gui: queueChangedProjects() tests for an open location itself.
        queueChangedProjects(static_cast<DraftelProjectChangeEvent *>(event)->paths());
        return true;
    }
    if (type == ApplicationLaunchedEvent::eventType()) {
        onLaunched(*static_cast<ApplicationLaunchedEvent *>(event));
        return true;
    }
    if (type == ShowLaunchDialogEvent::eventType()) {
        // One dialog at a time: a request arriving inside its own loop is already answered.
        if (!m_launchDialog && (!project() || project()->databaseId() == -1))
            runLaunchDialog();
        return true;
    }
    // Does not return: the base class gets this event as well.
    if (type == VeskOperations::MediaCommandEvent::eventType() && gui)
        gui->mediaCommandExecuted(event);
    // While the launch dialog is up, its own loop is running and the choice is the dialog's to
    // make, so a file opened from outside goes to the dialog. Otherwise the event falls through to
    // the base class.
    if ((type == QEvent::FileOpen || type == FileOpenedEvent::eventType()) && m_launchDialog)
        return sendEvent(m_launchDialog, event);
    // Coming back to the program is the moment to offer projects that changed while none of its
    // windows was active.
    if (type == QEvent::ApplicationActivate)
        checkChangedProjects();
    return StrellApp::event(event);
}

void TessaronApp::onLaunched(const ApplicationLaunchedEvent &event)
{
    // From here on relative paths count from the program's folder, which is why the location's
    // path was made absolute while the command line was read.
    QDir::setCurrent(applicationDirPath());
    ProgressReporter progress;
    // Two equal parts: the launch is the first and building the GUI the second. The reporter lives
    // on this stack, so neither may keep a pointer to it beyond this call.
    progress.pushStage(std::vector<qint64>{1, 1});
    launch(&progress);
    progress.advance(1);
    TessaronGui::create(&progress);
    // Posted rather than run here, so the dialog opens after this handler has returned and the
    // progress stage has been closed.
    if (event.showLaunchDialog())
        postEvent(this, new ShowLaunchDialogEvent);
    progress.popStage();
}

void TessaronApp::runLaunchDialog()
{
    VersionedSettings *settings = VersionedSettings::instance();
    const QScreen *screen = primaryScreen();
    const QString suffix = screen && screen->devicePixelRatio() >= 2 ? QStringLiteral("@2x") : QString();

    LaunchDialog dialog(recentFiles());
    // Points at a dialog on this stack. While it is set, event() starts no second dialog and sends
    // opened files to this one, so it has to be cleared before the method returns.
    m_launchDialog = &dialog;
    dialog.setHeaderPixmap(QPixmap(QStringLiteral("vlmr:/vendor_header") + suffix + QStringLiteral(".png")));
    dialog.setButtonDescription(LaunchDialog::NewButton, tr("Create a new location"));
    dialog.setButtonDescription(LaunchDialog::OpenButton, tr("Browse for an existing location"));
    dialog.setWindowTitle(applicationDisplayName() + QStringLiteral(" - ") + SoftwareVersion::current().toString());
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint);
    // The same settings key is used for restoring and saving, so the dialog comes back where it
    // was left. The empty rectangle and the null anchor mean that nothing else suggests a place.
    restoreWindowGeometry(settings, &dialog, QStringLiteral("LaunchDialog"), QRect(), nullptr);
    // Runs the dialog until a choice is made. The dialog gets the application itself and calls
    // back through the launch methods below.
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

bool TessaronApp::launchExit()
{
    // Inside the class this name means the application's exit, not the C library's, so the stack
    // unwinds and destroyInstance() can still do the teardown.
    exit(0);
    return true;
}

void TessaronApp::setLanguage(const QString &language)
{
    initLanguageResources();
    // Both translators are taken out before they load another file, so each stands in Qt's list
    // once, however often the language changes.
    removeTranslator(m_translator.get());
    removeTranslator(m_qtTranslator.get());
    if (!language.isEmpty()) {
        // With zh-CN, number and date formats follow the Chinese locale as well. The program's
        // texts then come from tessaron_zh-CN.qm, with the code as it stands, and Qt's from
        // qtbase_zh_CN, with the locale's name.
        if (language == QLatin1String("zh-CN"))
            QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::AnyCountry));
        m_translator->load(QStringLiteral(":/languages/tessaron_%1.qm").arg(language), QString(),
                           QStringLiteral(""), QStringLiteral(""));
        // Qt names its files by locale ("zh_CN"); none installed leaves Qt's texts in English.
        m_qtTranslator->load(QStringLiteral("qtbase_") + QLocale(language).name(),
                             QLibraryInfo::location(QLibraryInfo::TranslationsPath));
    } else {
        QLocale::setDefault(QLocale::system());
        m_translator->load(QString());
        m_qtTranslator->load(QString());
    }
    // Installed last, the program's own texts win over Qt's.
    installTranslator(m_qtTranslator.get());
    installTranslator(m_translator.get());
    retranslateActions();
    // The action exists only after createSyncAction(), which gives it no text of its own. That is
    // why applicationStarted() creates it before it sets the language.
    if (m_syncAction) {
        m_syncAction->setText(tr("Sync"));
        m_syncAction->setIconText(tr("Sync"));
    }
}

void TessaronApp::createSyncAction()
{
    // Enabled from the start; updateSyncAction() and projectClosing() decide about it once
    // locations open and close.
    m_syncAction = new QAction(this);
    m_syncAction->setEnabled(true);
    // The sync manager is the connection's context, so the connection ends with it and the handler
    // never uses a deleted manager.
    connect(m_syncAction, &QAction::triggered, m_controllerSyncManager, [this] {
        // A clip whose file was put back a moment ago is built, not refused.
        recheckMediaFiles();
        m_controllerSyncManager->startSync();
    });
    // Only made here. It runs from projectOpened() to projectClosing(), as there are no clip files
    // to look at in between.
    m_mediaFileTimer = new QTimer(this);
    m_mediaFileTimer->setInterval(MediaFileCheckMs);
    connect(m_mediaFileTimer, &QTimer::timeout, this, &TessaronApp::recheckMediaFiles);
    // F1 belongs to the views.
    helpAction()->setShortcut(QKeySequence());
}

void TessaronApp::recheckMediaFiles()
{
    if (!project() || project()->databaseId() == -1 || !m_mediaClipModel)
        return;
    // Called every two seconds, so the usual case has to be cheap: with no clip reported, nothing
    // is read from the archive and no edit is made.
    const std::vector<qint32> clips = m_mediaClipModel->recheckFiles();
    if (clips.empty())
        return;
    // The store forgets a file missing when the location opened: one back at its path is taken
    // in again, or nothing could build it.
    std::vector<Vesk::ResourceReference> returned;
    // Read access only, for deciding what to take in. The edit further down fetches the store
    // again inside its transaction.
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    for (const qint32 id : clips) {
        // A clip deleted meanwhile, or one without a media reference, is left out by the tests on
        // the reference below.
        const Archive::ObjectPtr<MediaClip> clip = Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(id), 0);
        const std::optional<Vesk::ResourceReference> reference = Vesk::resourceReference(clip.get());
        // Taken in again only if the reference has an id, the store has no file name for that id,
        // and a regular file stands at the path. A clip whose file has just vanished fails the
        // last test and goes straight on to the rebuild and the issue check.
        if (store && reference && !reference->uuid.isNull() && store->fileName(reference->uuid).isEmpty()
            && QFileInfo(reference->path).isFile())
            returned.push_back(*reference);
    }
    if (!returned.empty()) {
        // All returned files go into one transaction. A failure is logged and the method goes on,
        // so the builder and the issue list still hear about the clips. The store comes before the
        // rebuild because the builder needs the file to be known again.
        try {
            Archive::EditTransaction transaction(0);
            const Archive::ObjectPtr<Vesk::ResourceManager> edited =
                Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
            for (const Vesk::ResourceReference &reference : returned) {
                // NoContent means that the store took nothing in, so there is nothing to mark as
                // used.
                if (edited->insert(reference.kind, reference.uuid, reference.path).result != ::ResourceManager::NoContent)
                    edited->setUsage(reference.uuid, reference.kind, true);
            }
            transaction.commit();
        } catch (const std::exception &error) {
            qWarning("TessaronApp: returned media files not taken in: %s (%s:%d)", error.what(), __FILE__, __LINE__);
        }
    }
    // Told about every reported clip, not only those whose file was taken in again.
    if (PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance()) {
        for (const qint32 clip : clips)
            builder->rebuildClip(clip);
    }
    // The issue tracker belongs to the GUI and may not exist yet. It looks at the clips again
    // because a file that appears or vanishes changes no archive object, so no change signal would
    // tell it.
    if (TessaronGui *gui = TessaronGui::instance()) {
        if (Vesk::AbstractIssueTracker *issues = gui->locationIssues())
            issues->recheck(Vesk::ShowArray::MediaClip);
    }
}

void TessaronApp::writeCrashRecord()
{
    // Without the crash client's segment there is nobody to tell.
    if (unsigned char *record = SharedClientRecord::sharedClientInfo())
        LocationHooks::writeCrashIdentity(record);
}

void TessaronApp::onPreferenceChanged(uint id)
{
    // The sync server is the only thing here that depends on preferences, and only on these two.
    if (id != VeskPreferences::WebServerPort && id != VeskPreferences::SimultaneousSyncNum)
        return;
    if (Archive::defaultDatabase() == -1)
        return;
    // A running server is stopped and started again, so that it comes up with the new value.
    // Without an open location the method has already returned, and projectOpened() starts the
    // server later. With no content path it stays stopped.
    SyncServer *server = SyncServer::instance();
    server->stop();
    const QString content = DraftelProjectStore::instance()->contentPath();
    if (!content.isEmpty())
        server->start(content);
}

bool TessaronApp::mayLeaveLocation()
{
    // True lets the caller go on. Without a sync manager there is no run to ask about.
    return !m_controllerSyncManager || m_controllerSyncManager->askToStop();
}

void TessaronApp::onTerminationSignal()
{
    // Left as it was, a controller mid-fetch would go on fetching from a server that is gone.
    if (m_controllerSyncManager && m_controllerSyncManager->isRunning())
        m_controllerSyncManager->stopRun();
    SyncServer::instance()->stop();
    // Ends the loop without a question to the user. A location that is still open is closed by the
    // destructor, and all of it has to fit into the 15000 ms given to the termination handler.
    QCoreApplication::exit(0);
}

void TessaronApp::updateSyncAction()
{
    if (!m_syncAction)
        return;
    // The first condition guards the second: objects are counted only when there is a default
    // database.
    const bool projects =
        Archive::defaultDatabase() != -1 && Archive::objectCount(Vesk::ShowArray::Project) > 0;
    // Syncing needs at least one project and a level other than Override. Call this again whenever
    // either may have changed, as the projects slot and projectOpened() do.
    m_syncAction->setEnabled(projects && m_accessLevel != Vesk::User::Override);
}

void TessaronApp::queueChangedProjects(const QStringList &paths)
{
    // Posted by the watcher of a location that has closed since.
    if (!project() || project()->databaseId() == -1)
        return;
    // Keeps the order of arrival and each path once: A and B waiting, then B and C reported, gives
    // A, B, C.
    for (const QString &path : paths) {
        if (!m_changedProjects.contains(path))
            m_changedProjects.append(path);
    }
    // With no active window the paths wait, and the next ApplicationActivate event offers them.
    if (activeWindow())
        checkChangedProjects();
}

void TessaronApp::checkChangedProjects()
{
    // Not offered over the login of another location: they wait for the next activation.
    if (m_changedProjects.isEmpty() || m_validating)
        return;
    // The list is emptied before the question is asked. The prompt runs its own loop, in which
    // activation or further changes can lead back here: the paths on offer are then not offered
    // twice, and new ones gather in the member. Paths that the user declines are not kept and come
    // up again only when they are reported again.
    QStringList paths;
    paths.swap(m_changedProjects);
    TessaronGui *gui = TessaronGui::instance();
    const QString text = paths.size() == 1
                             ? tr("The project, %1, has changed since it was last imported.").arg(paths.first())
                             : tr("Some of the projects have changed since they were last imported.");
    // Only an accepted question goes on to the import, which is pushed through the undo controller
    // with all the paths in one command.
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

QString TessaronApp::text(int id) const
{
    // The numbers are the contract with the base class, which asks for its texts by id.
    // Renumbering a case would put a text in the wrong place without any error.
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
    // arg() replaces the lowest-numbered marker, so the program's name goes in for %1 and %2 stays
    // in the text for the caller to fill with the location.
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
    // Returned with %1 still in it, for the caller to fill; the next text leaves both %1 and %2.
    case 22: return tr("The location, %1, is already open. Do you want to lose any changes and revert to the saved version?");
    case 23: return tr("The location %1 was last saved in an old software version (%2).");
    case 24: return tr("Location taken over");
    case 25:
        return tr("Another instance of %1 broke the lock of this location and now uses its file. Saving over it "
                  "would undo that instance's work.")
            .arg(applicationName());
    // Ids this program has no wording for get the base class's text.
    default: return StrellApp::text(id);
    }
}

ProgressReporter *TessaronApp::progressReporter()
{
    // Null until the GUI has been created, so callers have to cope without a reporter.
    TessaronGui *gui = TessaronGui::instance();
    return gui ? gui->progress() : nullptr;
}

QString TessaronApp::fileSuffix() const
{
    return LocationHooks::fileSuffix();
}

void TessaronApp::applicationStarted(ProgressReporter *)
{
    // First, because the offer of unreported crashes below relies on the record already naming the
    // program.
    writeCrashRecord();
    // Working copies of locations moved, deleted or saved under another name since the last run.
    TessaronProject(true).removeStaleFolders();
    // Crashes whose report never reached the user, now that the record names the program.
    Platform::CrashClient::offerUnreportedDumps();
    // Crashes whose dump could not be written at all (a full disk, say).
    for (const int error : CrashHandover::takeUnwrittenDumpMarks()) {
        // The notification holds functions, not finished strings, so tr() runs when the text is
        // asked for and follows the language that is set at the end of this method. Everything
        // captured is a copy, because the functions outlive this loop.
        Notification notification;
        const QString folder = CrashHandover::dumpFolder();
        notification.text = [folder, error] {
            // A positive number is a system error code and is put into words by strerror; on Linux
            // 28 reads "No space left on device". Zero or less means that no reason was recorded.
            const QString reason = error > 0 ? QString::fromLocal8Bit(std::strerror(error)) : tr("the reason is not known");
            return tr("A crash of Tessaron left no report: its dump could not be written into %1 (%2).").arg(folder, reason);
        };
        notification.secondText = [] { return QString(); };
        notification.type = 2;
        NotificationController::postNotification(notification);
    }
    QString noPrivateFolder;
    // An empty result means that there is no folder, and the argument then carries what could not
    // be made, which the message shows.
    if (CrashHandover::privateFolder(&noPrivateFolder).isEmpty()) {
        Notification notification;
        notification.text = [noPrivateFolder] {
            return tr("No private folder of yours could be made (%1): a crash leaves no report, and a second start "
                      "of Tessaron is not refused.")
                .arg(noPrivateFolder);
        };
        notification.secondText = [] { return QString(); };
        notification.type = 2;
        NotificationController::postNotification(notification);
    }
    // Called later, whenever the monitor stops; the flag tells whether a new one has taken over.
    // The application is passed as the object the watch belongs to.
    Platform::CrashClient::watchMonitor(this, [](bool restarted) {
        Notification notification;
        notification.text = [restarted] {
            return restarted ? tr("The crash monitor stopped; a new one now watches Tessaron.")
                             : tr("The crash monitor stopped; Tessaron writes crash reports itself from now on.");
        };
        notification.secondText = [] { return QString(); };
        notification.type = 2;
        NotificationController::postNotification(notification);
    });
    postSetAsideSettingsNotices();
    // Has to come before setLanguage(), which gives the action its text.
    createSyncAction();
    setLanguage(VeskPreferences::instance()->value(VeskPreferences::Language).toString());
}

void TessaronApp::postSetAsideSettingsNotices()
{
    for (const VersionedSettings::SetAside &aside : VersionedSettings::setAsideFiles()) {
        Notification notification;
        // The entry is captured by copy because the loop variable is gone by the time the text is
        // asked for. The message shows the full path of the unreadable file but only the file name
        // of the copy.
        notification.text = [aside] {
            return tr("The settings file %1 could not be read. It was set aside as %2, and Tessaron started with the default settings.")
                .arg(QDir::toNativeSeparators(aside.file), QFileInfo(aside.keptAs).fileName());
        };
        notification.secondText = [] { return QString(); };
        notification.type = 2;
        NotificationController::postNotification(notification);
    }
}

ArchiveProject *TessaronApp::createProject(bool keepWorkingFolder)
{
    return new TessaronProject(keepWorkingFolder);
}

Archive::LoadParameters TessaronApp::databaseFileInfo(const QString &workingFolder, bool openExisting)
{
    Archive::LoadParameters header;
    header.path = workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName();
    header.maximumVersion = Archive::currentFormatVersion;
    header.openExisting = openExisting;
    header.versionRead = 0;
    // Stamps the parameters with this program's version. savedSoftwareVersion() reads the stamp
    // from the same field, so the two must agree on the format.
    writeVersionHeader(header.header);
    return header;
}

int TessaronApp::openDatabase()
{
    return Vesk::ShowDatabase::create(-1);
}

SoftwareVersion TessaronApp::savedSoftwareVersion(const Archive::LoadParameters &header)
{
    // Reads from the bytes in the header and leaves them unchanged. Only the version is returned;
    // the rest of the stamp is dropped.
    QDataStream in(header.header);
    VersionStamp stamp;
    readVersionHeader(in, stamp);
    return stamp.version;
}

quint16 TessaronApp::formatVersion() const
{
    return Archive::currentFormatVersion;
}

// The clamp has to come before the conversion: -1 turned straight into unsigned would be
// 4294967295 where int has 32 bits, while max(0, -1) gives 0.
unsigned TessaronApp::backupsToKeep() const
{
    // A negative count read from the settings keeps none rather than all.
    return unsigned(std::max(0, VeskPreferences::instance()->value(VeskPreferences::NumBackupsToKeep).toInt()));
}

QString TessaronApp::chooseProjectFile()
{
    FileDialogSetting setting;
    setting.key = QStringLiteral("File/LastProject");
    setting.location = QStandardPaths::DocumentsLocation;
    // Filter for the program's own suffix, which is also the one preselected in the dialog. The
    // second filter shows locations with the other extension.
    const QString first = tr("%1 location (*.%2)").arg(applicationName(), fileSuffix());
    const QString other = tr("Other locations (*.%1)").arg(Product::otherLocationExtension());
    return getOpenFileNameRemembered(activeWindow(), setting, QString(), text(5), {first, other}, first);
}

void TessaronApp::saveDatabaseCopy(const QString &workingFolder, const QUuid &uuid, int databaseId)
{
    // The copy takes the location away from the folder; the store stays on the old one.
    leaveTakenOverFolders();
    Archive::saveDatabaseAs(workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName(), Archive::currentFormatVersion, 0,
                            0, uuid, databaseId);
}

StrellApp::ArchiveSignalTable TessaronApp::archiveSignalTable() const
{
    return LocationHooks::archiveSignalTable();
}

void TessaronApp::createRootObjects(int databaseId)
{
    Vesk::ShowDatabase::createRootObjects(databaseId);
}

void TessaronApp::createDefaultContent(int databaseId, const QUuid &)
{
    Vesk::LocationContent::createDefaultContent(databaseId);
}

int TessaronApp::validateProject(const QString &filePath, const QString &workingFolder, int databaseId,
                                 quint16 fileFormatVersion, ProgressReporter *progress, MessageHandler &handler)
{
    // Declared outside the choice below, so it lives as long as the reference that may be bound to
    // it.
    NoLogin noLogin;
    LocationLogin &login = m_login ? *m_login : static_cast<LocationLogin &>(noLogin);
    // The location still open keeps its user until it closes, which resets the user: the new
    // location's login is held apart and taken over once it has opened.
    const int openUser = m_currentUser;
    const int openLevel = m_accessLevel;
    // Example: user 3 has a location open and user 7 logs in to the next one. The members go to
    // -1, the login sets 7, and the guard moves 7 into m_openingUser and puts 3 back. Closing the
    // old location resets 3, and projectOpened() then takes over 7.
    m_currentUser = -1;
    m_accessLevel = Vesk::User::NoUserLevel;
    m_validating = true;
    // A guard rather than code after the call, so the old user comes back on every way out, an
    // exception included. Without a login, -1 and no level are what is held for the new location.
    const auto restore = qScopeGuard([&] {
        m_validating = false;
        m_openingUser = m_currentUser;
        m_openingLevel = m_accessLevel;
        m_currentUser = openUser;
        m_accessLevel = openLevel;
    });
    // The lock is passed as a question, not as a value, because another instance can take it over
    // while the login dialog is waiting.
    return LocationHooks::validateProject(login, [this] { return openingLockTakenOver(); }, filePath, workingFolder,
                                          databaseId, fileFormatVersion, progress, handler);
}

void TessaronApp::updateCrashInfo(const QString &workingFolder, const QUuid &uuid)
{
    // Does nothing when there is no shared record.
    if (unsigned char *record = SharedClientRecord::sharedClientInfo())
        LocationHooks::updateCrashInfo(record, workingFolder, uuid);
}

void TessaronApp::locationSaved(const QUuid &uuid)
{
    LocationHooks::locationSaved(uuid);
}

void TessaronApp::projectOpened(int, ProgressReporter *progress)
{
    // Takes over the login held by validateProject() and empties the holding place, so the same
    // login cannot be used for a later location. This happens before the GUI hears of the
    // location, which is given the level further down.
    m_currentUser = std::exchange(m_openingUser, -1);
    m_accessLevel = std::exchange(m_openingLevel, Vesk::User::NoUserLevel);
    // Four steps: the project store, the services that depend on it, the clipboard, and the GUI.
    // The first three are advanced here; the last is the GUI's own and ends with popStage().
    // Progress may be null, so each use is guarded.
    if (progress)
        progress->pushStage(4);
    {
        // The common folder's problems are not the user's: a sync run makes it again.
        ConcatenatingMessageHandler unshown;
        DraftelProjectStore::instance()->replaceEntry(progress, unshown);
    }
    if (progress)
        progress->advance(1);
    // A failure here is only logged, and the location opens all the same.
    ConcatenatingMessageHandler usage;
    if (!VeskOperations::rebuildUsageTables(usage))
        qWarning("TessaronApp: usage tables not rebuilt: %s (%s:%d)", qPrintable(usage.join(QLatin1Char(' '))),
                 __FILE__, __LINE__);
    {
        // The open location is the astronomical clock's one writer: astronomical schedule times
        // and the first issue scan already see its position.
        const Archive::ObjectPtr<Vesk::ScheduleViewState> state = Archive::findArray(Vesk::ShowArray::UserInterfaceState, 0)
            ? Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0)
            : Archive::ObjectPtr<>();
        // A location without the stored view state gets a default position.
        const LocationData location = state ? state->locationData() : LocationData();
        AstroClock::instance().setLocation(location.latitude, location.longitude, DateTime());
    }
    // Asked only after replaceEntry(), which sets the store up for this location. With no content
    // path there is nothing to serve, and the server is not started.
    const QString content = DraftelProjectStore::instance()->contentPath();
    if (!content.isEmpty())
        SyncServer::instance()->start(content, SyncServer::Tell::AfterThisStep);
    // The folder model is reloaded before the GUI is told, so the views find the new location's
    // folders.
    if (ObjectFolderModel *folders = MediaClipModel::instance()->folderModel())
        folders->reload();
    if (progress)
        progress->advance(1);
    m_clipboard->renew();
    if (progress)
        progress->advance(1);
    if (PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance())
        builder->removeStaleOutputs();
    else
        STRELL_MISSING_SERVICE("PlaylistBuilderInterface");
    // Polling the controllers and looking at the clip files go on only while a location is open;
    // projectClosing() stops both timers.
    m_controllerSyncManager->startPollTimer();
    if (m_mediaFileTimer)
        m_mediaFileTimer->start();
    // The GUI comes late on purpose: the store, the clock, the folders and the server are ready by
    // now, and its views can read from them. The access level follows once the views have the
    // location.
    if (TessaronGui *gui = TessaronGui::instance()) {
        gui->projectOpened(progress);
        gui->setAccessLevel(m_accessLevel);
    }
    // Needs the new access level and the new location's projects, so it cannot come earlier.
    updateSyncAction();
    m_userModel->populate();
    if (progress)
        progress->popStage();
}

void TessaronApp::leaveTakenOverFolders()
{
    // Another instance broke the lock and uses the working folder: the project copies in it are
    // that instance's now.
    if (project() && project()->lockTakenOver())
        DraftelProjectStore::instance()->leaveFolders();
}

void TessaronApp::projectClosing(int, ProgressReporter *)
{
    // Reset first, so nothing that runs during the closing still acts for the old user.
    // validateProject() relies on this reset when one location replaces another.
    m_currentUser = -1;
    m_accessLevel = Vesk::User::NoUserLevel;
    // Paths of this location's projects must not be offered for import in the next one.
    m_changedProjects.clear();
    // The views let go of the location while its models, server and store still exist.
    if (TessaronGui *gui = TessaronGui::instance())
        gui->projectClosing();
    m_controllerSyncManager->stopPollTimer();
    if (m_mediaFileTimer)
        m_mediaFileTimer->stop();
    // Running builds are cancelled before the store they work from is taken down.
    if (PlaylistBuilderInterface *builder = PlaylistBuilderInterface::instance())
        builder->cancelAll();
    else
        STRELL_MISSING_SERVICE("PlaylistBuilderInterface");
    m_userModel->clear();
    if (ObjectFolderModel *folders = MediaClipModel::instance()->folderModel())
        folders->clear();
    // Stopped before the store's entry goes, so no controller is served from folders that are
    // being removed.
    SyncServer::instance()->stop();
    // Must stay ahead of deleteEntry(): once the lock is lost, the store has to let go of the
    // folders before it cleans up, or the clean-up could reach files that another instance is
    // using.
    leaveTakenOverFolders();
    DraftelProjectStore::instance()->deleteEntry();
    // Default coordinates take the place of the closed location's position, so nothing computes
    // astronomical times from it afterwards.
    AstroClock::instance().setLocation(GeoCoord(), GeoCoord(), DateTime());
    if (m_syncAction)
        m_syncAction->setEnabled(false);
    // The commands on the stack refer to objects of the location that is closing.
    UndoController::instance()->clear();
}

void TessaronApp::currentProjectChanged(int databaseId)
{
    if (TessaronGui *gui = TessaronGui::instance())
        gui->setCurrentProject(databaseId);
    // Posted, so the dialog does not open inside the closing itself. When another location opens
    // straight afterwards, event() finds it open on delivery and shows no dialog.
    if (databaseId == -1)
        postEvent(this, new ShowLaunchDialogEvent);
}

void TessaronApp::archiveEdited()
{
    if (TessaronGui *gui = TessaronGui::instance())
        gui->archiveEdited();
}

// Change slots.

// A commit on another thread reaches the slots queued, possibly once its location has closed;
// what it reports is then about no open location.
bool TessaronApp::isOpenDatabase(qint32 databaseId) const
{
    // Tests -1 first: without that, a signal with no database would match a project that has none
    // open.
    return databaseId != -1 && project() && project()->databaseId() == databaseId;
}

void TessaronApp::onProjectsArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onProjectsArrayChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onProjectsArrayChange(TypedArrayChange<Vesk::Project>(signal));
        // Adding the first project or removing the last one changes whether a sync is possible.
        updateSyncAction();
    });
}

void TessaronApp::onPanoramaArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onPanoramaArrayChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onPanoramaArrayChange(TypedArrayChange<Vesk::Panorama>(signal));
    });
}

void TessaronApp::onPanoramaContentsArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onPanoramaContentsArrayChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onPanoramaContentsArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(signal));
    });
}

void TessaronApp::onMediaClipArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onMediaClipArrayChange", [&] {
        // The issue check comes first, then the clip model, then the views. The views read from
        // the model, so it has to know of the change before they do.
        TessaronGui *gui = TessaronGui::instance();
        if (gui)
            gui->checkIssues(signal);
        MediaClipModel::instance()->onMediaClipArrayChange(signal);
        if (gui)
            gui->onMediaClipArrayChange(signal);
    });
}

void TessaronApp::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onObjectFolderArrayChange", [&] {
        // As with the clips, the shared model is updated before the views that show it.
        if (ObjectFolderModel *folders = MediaClipModel::instance()->folderModel())
            folders->onObjectFolderArrayChange(signal);
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onObjectFolderArrayChange(signal);
    });
}

void TessaronApp::onPlaylistArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onPlaylistArrayChange", [&] {
        // Unlike the clip and schedule slots, this one lets the views take the change before the
        // issues are checked.
        if (TessaronGui *gui = TessaronGui::instance()) {
            gui->onPlaylistArrayChange(TypedArrayChange<Vesk::Playlist>(signal));
            gui->checkIssues(signal);
        }
    });
}

void TessaronApp::onScheduleArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onScheduleArrayChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance()) {
            gui->checkIssues(signal);
            gui->onScheduleArrayChange(signal);
        }
    });
}

void TessaronApp::onMediaResourceArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onMediaResourceArrayChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->checkIssues(signal);
        // Asks for the builder class itself, not its interface as elsewhere. With none there, only
        // the issue check is done.
        if (PlaylistBuilder *builder = PlaylistBuilder::instance())
            builder->onMediaResourcesChanged(signal);
    });
}

void TessaronApp::onUserArrayChange(const Archive::ArrayChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    // Goes straight to the user model and not through the GUI.
    deliverSafely("onUserArrayChange", [&] {
        m_userModel->applyArrayChange(TypedArrayChange<Vesk::User>(signal));
    });
}

void TessaronApp::onObjectChange(const Archive::ObjectChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onObjectChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onObjectChange(signal);
    });
}

void TessaronApp::onUiStateChange(const Archive::ObjectChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onUiStateChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onUiStateChange(signal);
    });
}

void TessaronApp::onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &signal)
{
    if (!isOpenDatabase(signal.databaseId))
        return;
    deliverSafely("onPlaylistDirectoryChange", [&] {
        if (TessaronGui *gui = TessaronGui::instance())
            gui->onPlaylistDirectoryChange(signal);
    });
}

void TessaronApp::onArchiveEdit()
{
    // The signal carries no database id, so there is nothing to compare with the open location
    // here.
    archiveEdited();
}
