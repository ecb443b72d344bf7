/*
 * Runs the life of the one open location: creating, opening, saving, copying and closing it.
 * Handlers that would leave a location settle its unsaved changes through maybeSave();
 * openProject() then builds the next ArchiveProject beside the current one and closes the old one
 * once the new one has loaded and validated. m_project holds the current location, and a database
 * id of -1 stands for none. Commands and commits report back through hooks installed here, and the
 * virtual operations at the end let a subclass take part in each stage.
 */
#include "shellwidgets/strellapp.h"

#include "commands/archivecommand.h"
#include "location/archiveproject.h"
#include "model/messageboxmessagehandler.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/persistentrecentfiles.h"

#include "archive/archive_exception.h"
#include "archive/arraytransponder.h"
#include "archive/database.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "archive/objecttransponder.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "files/safesavefile.h"
#include "gui_kit/actiontooltip.h"
#include "settings/filechooser.h"
#include "streams/version_exception.h"
#include "utils/messageprompt.h"

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMetaMethod>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <optional>

namespace {

struct GlobalActions
{
    QAction *newAction = nullptr;
    QAction *openAction = nullptr;
    QAction *saveAction = nullptr;
    QAction *saveAsAction = nullptr;
    QAction *closeAction = nullptr;
    QAction *exitAction = nullptr;
    QAction *preferencesAction = nullptr;
    QAction *aboutAction = nullptr;
    QAction *helpAction = nullptr;
};

// The actions are children of the application object, which deletes them. These pointers do not
// own them: they are null before the constructor makes the actions and again once the destructor
// has reset them.
GlobalActions actions;

QObject *activeParent() { return QApplication::activeWindow(); }

// True while the database delivers a commit's change signals on this thread: a receiver that
// closes the location returns into that delivery, which goes on over the database and the
// transponder that called it.
bool deliveringHere(int databaseId)
{
    if (databaseId == -1 || !Archive::databaseExists(databaseId))
        return false;
    const Archive::Database *database = Archive::database(databaseId);
    return database && database->isNotifyingThread();
}

// The existence check matters for the queued call from closeProject(), as the database may have
// gone before that call runs. An archive error is logged and not passed on, so closing carries on
// with its remaining steps.
void discardDatabase(int databaseId)
{
    try {
        if (Archive::databaseExists(databaseId)) {
            Archive::clearDatabase(databaseId);
            Archive::deleteDatabase(databaseId);
        }
    } catch (const Archive::archive_exception &error) {
        qWarning("StrellApp: closing database %d: %s (%s:%d)", databaseId, error.what(), __FILE__, __LINE__);
    }
}

// The open dialog, both save dialogs and the upgrade backup pass this same setting, so they share
// one entry.
FileDialogSetting projectFileSetting()
{
    return FileDialogSetting{QStringLiteral("File/LastProject"), QStandardPaths::DocumentsLocation, QString()};
}

void setEnabled(QAction *action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

// The command may be null. With a failure reason, the command's text goes into the message and the
// reason into the details; without one, the text itself becomes the details.
void onCommandUnknownError(ArchiveCommand *command)
{
    const QString reason = command ? command->failureReason() : QString();
    if (!reason.isEmpty()) {
        MessagePrompt::show(activeParent(), StrellApp::tr("Command error"),
                            StrellApp::tr("The command could not be done: %1").arg(command->text()), reason);
        return;
    }
    MessagePrompt::show(activeParent(), StrellApp::tr("Command error"),
                        StrellApp::tr("An unknown exception was thrown when doing the command:"),
                        command ? command->text() : QString());
}

// Copies a location file to target through a safe-save file, so that the target is either the
// complete copy or what it was before; the copy is readable by its owner only, as locations are.
// Where the file system shares extents the copy is a reflink: a file of its own that costs no
// bytes. temporariesOf and kind name the file being written (SafeSaveFile), empty for the
// target's own.
bool copyFileSafely(const QString &source, const QString &target, const QString &temporariesOf = QString(),
                    const QString &kind = SafeSaveFile::defaultKind())
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    SafeSaveFile out(target, temporariesOf, kind);
    out.setModel(source);
    out.setOwnerOnly(true);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A clone needs no copying and is committed straight away. When cloning is not possible, the
    // loop below copies the contents instead.
    if (out.cloneFrom(source))
        return out.commit();
    QByteArray block;
    // Blocks are 1 << 20 = 1048576 bytes, so a large location is never held in memory whole.
    // read() returns an empty block at the end of the file and also on an error, which is why
    // in.error() is checked before the commit. A return without commit() leaves the target as it
    // was.
    while (!(block = in.read(1 << 20)).isEmpty()) {
        if (out.write(block) != block.size())
            return false;
    }
    return in.error() == QFile::NoError && out.commit();
}

// A backup is written under the file's own temporaries of this kind before it gets its dated
// name, so that the next save finds what a killed one left.
QString backupKind()
{
    return QStringLiteral("backup");
}

// A backup is a copy, never a second link: a chmod or an in-place write of the file would
// change every linked backup with it.
bool makeBackup(const QString &path, const QString &backup)
{
    return copyFileSafely(path, backup, path, backupKind());
}

// The file plan.v2.abc gives plan.v2_bak_ followed by the date, an underscore, the time and .abc,
// in the same folder, since completeBaseName() cuts at the last dot only. The form must stay in
// step with the pattern in pruneBackups(), or older backups would no longer be found. Names differ
// by whole seconds.
QString backupPath(const QString &path, const QDateTime &when)
{
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_bak_")
           + when.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + when.toString(QStringLiteral("hh-mm-ss"))
           + QLatin1Char('.') + info.suffix();
}

// Deletes the dated backups of path beyond the newest keep, oldest first. Only names of the exact
// backup form count: the file's base name, "_bak_", a valid local date and time, and its suffix.
void pruneBackups(const QString &path, unsigned keep)
{
    const QFileInfo info(path);
    // Base name and suffix are escaped because a file name may hold characters with a meaning in a
    // pattern: the dot in plan.v2 would otherwise match any character and take in another file's
    // backups.
    const QRegularExpression pattern(QLatin1Char('^') + QRegularExpression::escape(info.completeBaseName())
                                     + QStringLiteral("_bak_(\\d{4})-(\\d{2})-(\\d{2})_(\\d{2})-(\\d{2})-(\\d{2})\\.")
                                     + QRegularExpression::escape(info.suffix()) + QLatin1Char('$'));
    QDir folder = info.absoluteDir();
    std::vector<std::pair<QDateTime, QString>> backups;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        // Group 0 is the whole match, so the six numbers are groups 1 to 6. Digits that fit the
        // pattern but form no date, such as month 13, give an invalid QDateTime and the file is
        // left alone.
        int n[6];
        for (int i = 0; i < 6; ++i)
            n[i] = match.captured(i + 1).toInt();
        const QDateTime when(QDate(n[0], n[1], n[2]), QTime(n[3], n[4], n[5]));
        if (!when.isValid())
            continue;
        backups.emplace_back(when, name);
    }
    // This also guards the unsigned subtraction below, which would wrap if there were fewer
    // backups than keep. With 5 backups and keep 3, the excess is 2 and the two oldest go; pairs
    // sort by time first and by name second.
    if (backups.size() <= keep)
        return;
    std::sort(backups.begin(), backups.end());
    const size_t excess = backups.size() - keep;
    for (size_t i = 0; i < excess; ++i)
        folder.remove(backups[i].second);
}

} // namespace

StrellApp::StrellApp(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_guiThread(QThread::currentThread())
{
    qRegisterMetaType<SoftwareVersion>("SoftwareVersion");
    // The first two hooks capture this object, so the destructor has to clear them. The third is a
    // free function that needs no application object.
    ArchiveCommand::afterCommandHook = [this](ArchiveCommand *) { onAfterCommand(); };
    ArchiveCommand::archiveExceptionHook = [this](ArchiveCommand *command, const Archive::archive_exception &error) {
        onCommandArchiveError(command, error);
    };
    ArchiveCommand::otherExceptionHook = &onCommandUnknownError;
    // retranslateActions() uses the action pointers without checking them, so the actions must
    // exist first.
    createActions();
    retranslateActions();
}

// Does not close the location but cuts its ties: the command hooks go first, then the
// transponders, then the database's commit hook, so that nothing calls into a half-destroyed
// object. Virtual calls from here would reach this class's own versions, the subclass part being
// gone already.
StrellApp::~StrellApp()
{
    ArchiveCommand::afterCommandHook = nullptr;
    ArchiveCommand::archiveExceptionHook = nullptr;
    deleteTransponders();
    if (m_project && m_project->databaseId() != -1 && Archive::databaseExists(m_project->databaseId())) {
        // The database outlives the application object: its edits must no longer
        // reach it.
        if (Archive::Database *database = Archive::database(m_project->databaseId()))
            database->setAfterCommitHook(nullptr);
    }
    m_project.reset();
    actions = GlobalActions();
}

// Null when there is no application object or when it is of another class.
StrellApp *StrellApp::instance() { return qobject_cast<StrellApp *>(QCoreApplication::instance()); }

QAction *StrellApp::newAction() { return actions.newAction; }
QAction *StrellApp::openAction() { return actions.openAction; }
QAction *StrellApp::saveAction() { return actions.saveAction; }
QAction *StrellApp::saveAsAction() { return actions.saveAsAction; }
QAction *StrellApp::closeAction() { return actions.closeAction; }
QAction *StrellApp::exitAction() { return actions.exitAction; }
QAction *StrellApp::preferencesAction() { return actions.preferencesAction; }
QAction *StrellApp::aboutAction() { return actions.aboutAction; }
QAction *StrellApp::helpAction() { return actions.helpAction; }

void StrellApp::createActions()
{
    // Save, Save As and Close start disabled because no location is open yet; setCurrentDatabase()
    // and setModifiedState() enable them later. NoRole keeps macOS from moving an action into the
    // application menu on the strength of its text.
    auto make = [this](const QKeySequence &shortcut, QAction::MenuRole role, bool enabled) {
        auto *action = new QAction(this);
        if (!shortcut.isEmpty())
            action->setShortcut(shortcut);
        action->setMenuRole(role);
        action->setEnabled(enabled);
        return action;
    };
    actions.newAction = make(QKeySequence::New, QAction::NoRole, true);
    actions.openAction = make(QKeySequence::Open, QAction::NoRole, true);
    actions.saveAction = make(QKeySequence::Save, QAction::NoRole, false);
    actions.saveAsAction = make(QKeySequence(QStringLiteral("Ctrl+Shift+S")), QAction::NoRole, false);
    actions.closeAction = make(QKeySequence::Close, QAction::NoRole, false);
    actions.exitAction = make(QKeySequence::Quit, QAction::QuitRole, true);
    actions.preferencesAction = make(QKeySequence::Preferences, QAction::PreferencesRole, true);
    actions.aboutAction = make(QKeySequence(), QAction::AboutRole, true);
    actions.helpAction = make(QKeySequence::HelpContents, QAction::NoRole, true);

    // The lambdas drop the checked argument of triggered() and the handlers' results. Preferences,
    // About and Help are not connected here.
    connect(actions.newAction, &QAction::triggered, this, [this] { newProject(); });
    connect(actions.openAction, &QAction::triggered, this, [this] { browseForProject(); });
    connect(actions.saveAction, &QAction::triggered, this, [this] { saveProject(); });
    connect(actions.saveAsAction, &QAction::triggered, this, [this] { saveProjectAsNew(); });
    connect(actions.closeAction, &QAction::triggered, this, [this] { closeProjectAction(); });
    connect(actions.exitAction, &QAction::triggered, this, [this] { exitApplication(); });
}

void StrellApp::retranslateActions()
{
    // All labels are set anew, so calling this again after a change of language is enough. Actions
    // other than About also get a tooltip from the same text.
    const std::pair<QAction *, QString> texts[] = {
        {actions.newAction, text(0)},
        {actions.openAction, text(1)},
        {actions.saveAction, text(2)},
        {actions.saveAsAction, text(3)},
        {actions.closeAction, text(4)},
        {actions.exitAction, tr("Exit")},
        {actions.preferencesAction, tr("Preferences...")},
        {actions.helpAction, tr("Help")},
        {actions.aboutAction, tr("About")},
    };
    for (const auto &entry : texts) {
        entry.first->setText(entry.second);
        if (entry.first != actions.aboutAction)
            setActionToolTip(entry.first, QKeySequence(), entry.second);
    }
}

QString StrellApp::filePath() const { return m_project ? m_project->filePath() : QString(); }

QString StrellApp::workingFolderPath() const { return m_project ? m_project->folderPath() : QString(); }

// Looks beside the executable first, then in the folder above it, and returns an empty string when
// neither has the file.
QString StrellApp::helpFilePath(const QString &relativePath)
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString beside = folder + QLatin1Char('/') + relativePath;
    if (QFileInfo::exists(beside))
        return beside;
    const QString above = folder + QStringLiteral("/../") + relativePath;
    if (QFileInfo::exists(above))
        return above;
    return QString();
}

void StrellApp::launch(ProgressReporter *progress)
{
    Q_ASSERT(QThread::currentThread() == m_guiThread);
    // The list is made on the first launch and kept on later ones. Until then m_recentFiles is
    // null, which is why opening and saving check it before use. It is loaded before
    // applicationStarted(), so a location opened from that hook is already recorded in the stored
    // list.
    if (!m_recentFiles) {
        m_recentFiles = new PersistentRecentFiles(QStringLiteral("File/RecentFile"), 5, this);
        m_recentFiles->load();
        connect(m_recentFiles, &RecentFiles::triggered, this, [this](const QString &path) { openRecentProject(path); });
    }
    applicationStarted(progress);
    // Set after the hook, so m_launched keeps its earlier value while applicationStarted() runs.
    m_launched = true;
}

QString StrellApp::text(int id) const
{
    switch (id) {
    case 0: return tr("New Project...");
    case 1: return tr("Open Project...");
    case 2: return tr("Save Project");
    case 3: return tr("Save Project As New...");
    case 4: return tr("Close Project");
    case 5: return tr("Choose a project to open");
    case 6: return QCoreApplication::applicationName() + QStringLiteral(" projects");
    case 7: return tr("New project");
    case 8: return tr("Open project");
    case 9: return tr("Failed to create the project");
    case 10: return tr("Failed to open the project");
    case 11: return tr("Cannot open the project");
    // arg() replaces the lowest-numbered marker still present, so the application name goes into
    // %1 here and %2 is left for the caller, who fills in the path.
    case 12: return tr("The project %2 was saved in a newer version of %1.").arg(QCoreApplication::applicationName());
    case 13: return tr("There was an error detected while validating the project.");
    case 14: return tr("An error occurred while opening the project.");
    case 15: return tr("Closing previous project...");
    case 16: return tr("Choose a location for the project");
    case 17: return tr("Failed to save project");
    case 18: return tr("There was an error when saving the project.");
    case 19: return tr("Project is modified");
    case 20: return tr("The project is modified. Do you want to save changes?");
    case 21: return tr("Revert project");
    case 22:
        return tr("The project, %1, is already open. Do you want to lose any changes and revert to the saved version?");
    case 23: return tr("The project %1 was last saved in an old software version (%2).");
    case 24: return tr("Project taken over");
    case 25:
        return tr("Another instance of %1 broke the lock of this project and now uses its file. Saving over it "
                  "would undo that instance's work.")
            .arg(QCoreApplication::applicationName());
    default: return QStringLiteral("???");
    }
}

// The action handlers.

bool StrellApp::newProject()
{
    if (!maybeSave())
        return false;
    const QUuid uuid = QUuid::createUuid();
    // Passing a uuid is what makes openProject() create instead of open; the path is empty because
    // the new location has no file until its first save.
    const bool opened = openProject(QString(), &uuid, progressReporter());
    // openProject() ends by setting the state from its own result, so the new location is marked
    // modified after it. This enables Save and makes leaving ask about a location that was never
    // saved.
    if (opened)
        setModifiedState(true);
    return opened;
}

bool StrellApp::browseForProject()
{
    // Taken before maybeSave(), which clears the focus. The pointer is guarded because the widget
    // may be deleted while a prompt or the file dialog is up.
    const QPointer<QWidget> editor = QApplication::focusWidget();
    if (!maybeSave())
        return false;
    const QString path = chooseProjectFile();
    if (path.isEmpty()) {
        if (editor)
            editor->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Choosing the file that is already open means loading it again. The current location is
    // closed first, its changes having been settled by maybeSave(); otherwise openProject() would
    // open the file a second time beside itself.
    if (m_project && m_project->databaseId() != -1 && path == m_project->filePath())
        closeCurrentAndNotify();
    return openProject(path, nullptr, progressReporter());
}

bool StrellApp::openRecentProject(const QString &path)
{
    // This comes before maybeSave(): when the path is the open file and the user agrees to lose
    // the changes, the location is closed here, and maybeSave() then finds no changes to ask
    // about.
    if (confirmRevert(path) == RevertResult::Cancelled)
        return false;
    if (!maybeSave())
        return false;
    return openProject(path, nullptr, progressReporter());
}

bool StrellApp::closeProjectAction()
{
    // Having nothing open counts as success, so a caller can go on as after a close.
    if (!m_project || m_project->databaseId() == -1)
        return true;
    if (!maybeSave())
        return false;
    closeCurrentAndNotify();
    return true;
}

void StrellApp::exitApplication()
{
    if (!maybeSave())
        return;
    // Leaving the application closes the location without the action updates and
    // currentProjectChanged(-1) of closeCurrentAndNotify().
    if (m_project && m_project->databaseId() != -1)
        closeProject(progressReporter());
    QCoreApplication::exit(0);
}

// closeProject() leaves Save As, Close and the current-project notice alone because openProject()
// also calls it with a successor at hand. This variant is for a close after which no location is
// open.
void StrellApp::closeCurrentAndNotify()
{
    closeProject(progressReporter());
    setEnabled(actions.saveAsAction, false);
    setEnabled(actions.closeAction, false);
    currentProjectChanged(-1);
}

bool StrellApp::mayLeaveLocation()
{
    return true;
}

// Returns true when the current location may be left. The order counts: editing ends first so that
// a last edit is included, then the subclass may refuse, then a lost lock is handled, and the
// ordinary question about changes comes last.
bool StrellApp::maybeSave()
{
    const QPointer<QWidget> editor = finishEditing();
    // The field gets the focus back when the location stays.
    const auto goesOn = [&editor](bool goOn) {
        if (!goOn && editor)
            editor->setFocus(Qt::OtherFocusReason);
        return goOn;
    };
    if (!mayLeaveLocation())
        return goesOn(false);
    // Asked before isModified() because a location whose lock was taken over must not be offered a
    // plain save over its file.
    if (m_project && m_project->databaseId() != -1 && m_project->lockTakenOver())
        return goesOn(resolveTakeOver(true));
    if (!m_project || m_project->databaseId() == -1 || !m_project->isModified())
        return true;
    const int answer = MessagePrompt::question(activeParent(), text(19), text(20), QString(),
                                               MessagePrompt::Save | MessagePrompt::Discard | MessagePrompt::Cancel,
                                               MessagePrompt::Save);
    // Save counts as leaving only if saveProject() succeeds, so a cancelled file dialog or a
    // failed write keeps the location open. Discard gives true, and any other answer gives false.
    return goesOn(answer == MessagePrompt::Save ? saveProject() : answer == MessagePrompt::Discard);
}

// A field commits what it holds when the focus leaves it. It leaves here, while its location is
// still open: the question about unsaved changes counts the edit, and no commit comes once the
// location has gone or another has opened in its place.
QWidget *StrellApp::finishEditing()
{
    // The widget that had the focus is returned so that the caller can give it back; null means
    // there was none.
    QWidget *editor = QApplication::focusWidget();
    if (editor)
        editor->clearFocus();
    return editor;
}

// Leaving is true when the location is about to be closed and false when the user asked to save.
// The result tells whether the caller may go on: true after a copy was saved under a new name, or
// after the changes were knowingly dropped.
bool StrellApp::resolveTakeOver(bool leaving)
{
    // Nothing is written over the other instance's file: the changes can only go to a new one.
    if (leaving && !m_project->isModified()) {
        MessagePrompt::show(activeParent(), MessagePrompt::Icon::Information, text(24), text(25), QString());
        return true;
    }
    // Index 0 is saving as new and index 1 is discarding, which is offered only when leaving. Any
    // other result, such as a cancelled prompt, gives false. Adding a choice in front would shift
    // both meanings.
    QStringList choices{text(3)};
    if (leaving)
        choices << tr("Discard Changes");
    const int choice = MessagePrompt::choice(activeParent(), text(24), text(25), choices);
    if (choice == 0)
        return saveProjectAsNew();
    return choice == 1;
}

// Tells three cases apart: the path is not the open file, the user kept the location, or it was
// closed for reloading. The question comes up even without unsaved changes, and the paths are
// compared as exact strings.
StrellApp::RevertResult StrellApp::confirmRevert(const QString &path)
{
    if (!m_project || m_project->databaseId() == -1 || path != m_project->filePath())
        return RevertResult::NotOpen;
    if (!MessagePrompt::ask(activeParent(), text(21), text(22).arg(path), tr("Lose Changes")))
        return RevertResult::Cancelled;
    closeCurrentAndNotify();
    return RevertResult::Closed;
}

void StrellApp::setModifiedState(bool modified)
{
    if (m_project)
        m_project->setModified(modified);
    setEnabled(actions.saveAction, modified);
    modifiedChanged(modified);
}

// Open and create.

bool StrellApp::openFailed(int databaseId, int previousDefault, ProgressReporter *progress)
{
    // Common end of a failed open; the false it returns lets callers write it as their return
    // value. A databaseId of -1 means that no database was made yet. A previousDefault of -1 means
    // there was no default before, so none is left behind; callers that fail earlier pass 0 and
    // leave the default alone.
    try {
        if (databaseId != -1 && Archive::databaseExists(databaseId))
            Archive::deleteDatabase(databaseId);
        if (previousDefault == -1)
            Archive::setDefaultDatabase(-1);
    } catch (const Archive::archive_exception &) {
        // The new database is gone or was never made: nothing more to undo.
    }
    // Pops the stage pushed at the start of openProject(). A caller that pops it itself passes a
    // null progress.
    if (progress)
        progress->popStage();
    return false;
}

bool StrellApp::openProject(const QString &path, const QUuid *uuid, ProgressReporter *progress)
{
    Q_ASSERT(QThread::currentThread() == m_guiThread);
    const bool creating = uuid != nullptr;
    // Opening has one more step than creating: the expansion of the file, which advance(1) ends
    // after a successful open(). Each return from here on has to pop this stage, which
    // openFailed() does on the failing paths.
    if (progress) {
        progress->pushStage(creating ? std::vector<qint64>{2, 4, 1, 1} : std::vector<qint64>{1, 2, 4, 1, 1}, 0);
    }
    const QString title = text(creating ? 7 : 8);
    if (progress) {
        progress->setTitle(title);
        progress->setText(QString());
    }

    // The project stays local until it has loaded and validated, so a return before that destroys
    // it and leaves m_project as it was.
    std::unique_ptr<ArchiveProject> project(createProject(!creating));
    if (creating) {
        if (!project->create(*uuid, QString(), progress)) {
            MessagePrompt::show(activeParent(), title, text(9), project->lastError());
            return openFailed(-1, 0, progress);
        }
    } else {
        if (progress)
            progress->setText(tr("Expanding file..."));
        const WorkingFolder::OpenResult result = project->open(path, progress);
        if (result != WorkingFolder::OpenResult::Opened) {
            // Only Failed is reported here; other results that did not open the file end the
            // attempt without a message from this method.
            if (result == WorkingFolder::OpenResult::Failed)
                MessagePrompt::show(activeParent(), title, text(10) + QStringLiteral(": ") + path,
                                    project->lastError());
            return openFailed(-1, 0, progress);
        }
        if (progress)
            progress->advance(1);
    }

    MessageBoxMessageHandler handler(title);
    Archive::LoadParameters header = databaseFileInfo(project->folderPath(), !creating);
    // The hook is in place while the database loads, but onDatabaseEdited() compares ids with
    // m_project, which is still the previous location, so edits made during the open are not
    // passed to archiveEdited().
    header.afterCommitHook = [this](qint32 id) { onDatabaseEdited(id); };
    header.progress = progress;
    // Both values are read before anything changes: the first lets a failure withdraw the default
    // again, the second shows at the end whether the current database is a different one.
    const int previousDefault = Archive::defaultDatabase();
    const int previousId = m_project ? m_project->databaseId() : -1;
    int databaseId = -1;
    bool markModified = false;

    try {
        if (progress)
            progress->setText(tr("Opening database..."));
        databaseId = openDatabase();
        // The id is handed over before the load, so the project already knows its database if
        // loading throws.
        project->setDatabaseId(databaseId);
        project->setModified(false);
        Archive::loadDatabase(header, databaseId);
        if (creating) {
            Archive::setDatabaseUuid(*uuid, databaseId);
            project->setUuid(*uuid);
            project->setSavedVersion(SoftwareVersion::current());
        } else {
            project->setUuid(Archive::databaseUuid(databaseId));
            project->setSavedVersion(savedSoftwareVersion(header));
            // A file in another format gets the offer of a backup before anything is changed. If
            // the user goes on, the location opens as modified, since what is in memory no longer
            // matches the file; if not, the open is abandoned and the recent entry stays.
            if (header.versionRead != formatVersion()) {
                if (!confirmUpgradeBackup(path, project->savedVersion()))
                    return openFailed(databaseId, previousDefault, progress);
                markModified = true;
            }
        }
    } catch (const Archive::archive_exception &error) {
        if (creating) {
            showArchiveError(title, text(9), error);
        } else {
            showArchiveError(title, text(10) + QStringLiteral(": ") + path, error);
            if (m_recentFiles)
                m_recentFiles->remove(path);
        }
        return openFailed(databaseId, previousDefault, progress);
    } catch (const version_exception &error) {
        // The load may throw before it has filled in the header. The exception then supplies it,
        // so that the message can name the version needed.
        if (header.header.isEmpty())
            header.header = error.fileHeader();
        MessagePrompt::show(
            activeParent(), text(11), text(12).arg(path),
            tr("You must use version %1 or later to open it.").arg(savedSoftwareVersion(header).toString()));
        if (m_recentFiles)
            m_recentFiles->remove(path);
        return openFailed(databaseId, previousDefault, progress);
    }

    if (progress)
        progress->advance(1);
    handler.setText(creating ? text(13) : text(13) + QLatin1Char('\n') + path);
    int validation = 0;
    try {
        // Root objects, default content and the edits made by validation share one transaction,
        // committed only when the result is 0. The transaction ends with this block, before
        // openFailed() deletes the database.
        Archive::EditTransaction transaction(databaseId);
        createRootObjects(databaseId);
        if (creating)
            createDefaultContent(databaseId, *uuid);
        // During validation the new location is not yet m_project, so openingLockTakenOver() finds
        // it through this pointer. The guard clears it on an exception too; otherwise it would
        // outlive the project.
        m_opening = project.get();
        const auto opened = qScopeGuard([this] { m_opening = nullptr; });
        validation = validateProject(project->filePath(), project->folderPath(), databaseId, header.versionRead,
                                     progress, handler);
        // What the checks changed is an edit of the open like any other: it is saved or asked about.
        if (validation == ValidatedWithEdits) {
            markModified = true;
            validation = 0;
        }
        if (validation == 0)
            transaction.commit();
    } catch (const Archive::archive_exception &error) {
        // An archive error becomes validation result 1 and so takes the same way out as a failed
        // check.
        handler.message(QString::fromUtf8(error.what()));
        validation = 1;
    }
    // Broken while the open waited (its login, say), by another instance or another open of
    // this one: the folder is no longer this open's.
    if (validation == ValidationLockTakenOver || (validation == 0 && project->lockTakenOver())) {
        MessagePrompt::show(activeParent(), title, text(10) + QStringLiteral(": ") + path, text(25));
        return openFailed(databaseId, previousDefault, progress);
    }
    if (validation != 0) {
        // Only result 1 drops the file from the recent list; other nonzero results end the open
        // but keep the entry, so the user can try it again from there.
        if (!creating && validation == 1 && m_recentFiles)
            m_recentFiles->remove(path);
        return openFailed(databaseId, previousDefault, progress);
    }

    if (progress)
        progress->advance(1);
    if (m_project && m_project->databaseId() != -1) {
        if (progress) {
            progress->setTitle(text(15));
            progress->setText(QString());
        }
        // The closing hook may set progress texts of its own. They are muted so that the closing
        // message stays, and the earlier setting is put back afterwards in case a caller had muted
        // them already.
        const bool muted = progress && progress->isTextMuted();
        if (progress)
            progress->setTextMuted(true);
        closeProject(progress);
        if (progress)
            progress->setTextMuted(muted);
    }
    m_project = std::move(project);
    if (!path.isEmpty() && m_recentFiles)
        m_recentFiles->add(path);
    Q_EMIT projectPathChanged(path);
    if (progress)
        progress->advance(1);

    // The previous location is closed by now, so a failure here leaves none open. The null
    // progress keeps openFailed() from popping the stage that is popped just below.
    if (!activateProject(databaseId, progress)) {
        deleteTransponders();
        m_project.reset();
        openFailed(databaseId, previousDefault, nullptr);
    }
    if (progress)
        progress->popStage();

    // The ids are compared rather than the outcome used: if location 3 was open and activation
    // failed, the change from 3 to -1 is announced, while going from -1 to -1 announces nothing.
    const int currentId = m_project ? m_project->databaseId() : -1;
    if (currentId != previousId)
        setCurrentDatabase(currentId);
    if (!m_project)
        return false;
    setModifiedState(markModified);
    return true;
}

bool StrellApp::activateProject(int databaseId, ProgressReporter *progress)
{
    const int stages = progress ? progress->stageCount() : 0;
    bool opening = false;
    std::optional<Archive::archive_exception> failure;
    try {
        // The default is set before the calls that pass 0 instead of this id: databaseUuid() below
        // and the transponders made in connectArchiveSignals().
        Archive::setDefaultDatabase(databaseId);
        updateCrashInfo(m_project->folderPath(), Archive::databaseUuid(0));
        // Set before the call, not after it: if projectOpened() throws halfway, projectClosing()
        // still runs, and an override must therefore cope with a location that was only partly
        // opened.
        opening = true;
        projectOpened(databaseId, progress);
        // Connected last, so changes made by projectOpened() itself do not reach the slots.
        connectArchiveSignals();
        return true;
    } catch (const Archive::archive_exception &error) {
        failure = error;
    }
    // No location stays open: what the opening hook started for this one is wound down again,
    // and the crash record no longer names it. The error is shown afterwards, so that nothing of
    // the half-opened location runs during the box's loop.
    deleteTransponders();
    // An exception may leave stages pushed by the hook. If there was 1 on entry and there are 3
    // now, two are popped, and the one belonging to openProject() remains for its own popStage().
    while (progress && progress->stageCount() > stages)
        progress->popStage();
    try {
        if (opening)
            projectClosing(databaseId, progress);
    } catch (const Archive::archive_exception &error) {
        qWarning("StrellApp: closing database %d: %s (%s:%d)", databaseId, error.what(), __FILE__, __LINE__);
    }
    updateCrashInfo(QString(), QUuid());
    const QString file = m_project ? m_project->filePath() : QString();
    showArchiveError(tr("Error"), file.isEmpty() ? text(14) : text(14) + QLatin1Char('\n') + file, *failure);
    return false;
}

void StrellApp::connectArchiveSignals()
{
    const QMetaMethod arraySignal = QMetaMethod::fromSignal(&Archive::ArrayTransponder::arrayChanged);
    const QMetaMethod objectSignal = QMetaMethod::fromSignal(&Archive::ObjectTransponder::objectChanged);
    const ArchiveSignalTable table = archiveSignalTable();
    for (const ArchiveSignalEntry &entry : table) {
        // SLOT() puts a code digit in front of the signature.
        const char *signature = entry.slot;
        if (signature && *signature >= '0' && *signature <= '9')
            ++signature;
        // metaObject() is virtual, so slots declared by a subclass are found as well. Normalising
        // removes differences in spacing that would make the lookup fail. An entry without a
        // matching slot is logged and skipped, and the others are still connected.
        const int index = metaObject()->indexOfSlot(QMetaObject::normalizedSignature(signature).constData());
        if (index < 0) {
            qWarning("StrellApp: no slot %s (%s:%d)", signature, __FILE__, __LINE__);
            continue;
        }
        const QMetaMethod slot = metaObject()->method(index);
        // An object id of quint32(-1) stands for the array as a whole; any other id watches a
        // single object.
        if (entry.objectId == quint32(-1)) {
            auto transponder = std::make_unique<Archive::ArrayTransponder>(entry.arrayId, 0);
            connect(transponder.get(), arraySignal, this, slot);
            // The map holds one transponder per array, so a later table entry for the same array
            // replaces the earlier one and its connection.
            m_arrayTransponders[entry.arrayId] = std::move(transponder);
        } else {
            auto transponder = std::make_unique<Archive::ObjectTransponder>(entry.arrayId, entry.objectId, 0);
            connect(transponder.get(), objectSignal, this, slot);
            m_objectTransponders[std::make_tuple(0, entry.arrayId, entry.objectId)] = std::move(transponder);
        }
    }
}

void StrellApp::deleteTransponders()
{
    // One of them may be delivering right now: all are cut off at once, and those of a
    // delivering database are deleted once the delivery has returned.
    auto retire = [this](QObject *transponder, int databaseId) {
        transponder->disconnect(this);
        if (deliveringHere(databaseId))
            transponder->deleteLater();
        else
            delete transponder;
    };
    for (auto &entry : m_arrayTransponders) {
        // The id is read in a statement of its own because release() empties the pointer, and the
        // order in which call arguments are evaluated is not fixed.
        const int databaseId = entry.second->databaseId();
        retire(entry.second.release(), databaseId);
    }
    for (auto &entry : m_objectTransponders) {
        const int databaseId = entry.second->databaseId();
        retire(entry.second.release(), databaseId);
    }
    m_arrayTransponders.clear();
    m_objectTransponders.clear();
}

void StrellApp::setCurrentDatabase(int databaseId)
{
    setEnabled(actions.saveAsAction, databaseId != -1);
    setEnabled(actions.closeAction, databaseId != -1);
    currentProjectChanged(databaseId);
}

// Winds down in a fixed order: editing, transponders, closing hook, crash record, database,
// default, and finally the project object. It asks nothing, so unsaved changes must be settled by
// the caller. With no project it does nothing.
void StrellApp::closeProject(ProgressReporter *progress)
{
    Q_ASSERT(QThread::currentThread() == m_guiThread);
    if (!m_project)
        return;
    // maybeSave() does this as well, but a close after confirmRevert() comes here without it, and
    // a field must commit while its database still exists.
    finishEditing();
    const int databaseId = m_project->databaseId();
    // Removed before projectClosing(), so that changes made by the hook do not come back through
    // the slots.
    deleteTransponders();
    projectClosing(databaseId, progress);
    updateCrashInfo(QString(), QUuid());
    if (deliveringHere(databaseId)) {
        // Closed from inside one of its change slots: the database goes once the delivery that
        // called the slot has returned, and its later commits no longer reach the application.
        if (Archive::Database *database = Archive::database(databaseId))
            database->setAfterCommitHook(nullptr);
        QMetaObject::invokeMethod(this, [databaseId] { discardDatabase(databaseId); }, Qt::QueuedConnection);
    } else if (databaseId != -1) {
        discardDatabase(databaseId);
    }
    try {
        Archive::setDefaultDatabase(-1);
    } catch (const Archive::archive_exception &error) {
        qWarning("StrellApp: closing database %d: %s (%s:%d)", databaseId, error.what(), __FILE__, __LINE__);
    }
    // Kept until here so that projectClosing() still finds the location in m_project.
    m_project.reset();
    setEnabled(actions.saveAction, false);
    modifiedChanged(false);
}

// Returns whether the open may go on. Ignore goes on without a backup, and Cancel abandons the
// open.
bool StrellApp::confirmUpgradeBackup(const QString &path, const SoftwareVersion &savedVersion)
{
    const int answer = MessagePrompt::question(
        activeParent(), tr("Save a backup"), text(23).arg(path, savedVersion.toString()),
        tr("Do you want to save a backup of the current file before making any changes?"),
        MessagePrompt::Save | MessagePrompt::Ignore | MessagePrompt::Cancel, MessagePrompt::Save);
    if (answer == MessagePrompt::Ignore)
        return true;
    if (answer != MessagePrompt::Save)
        return false;
    // If the version prints as 1.4 and the suffix is abc, the file plan.abc suggests
    // plan.bck_1.4.abc.
    const QString suggested = QFileInfo(path).completeBaseName() + QStringLiteral(".bck_") + savedVersion.toString()
                              + QLatin1Char('.') + fileSuffix();
    // An unusable target or a failed copy brings the file dialog up again. Cancelling that dialog
    // gives up the backup but not the open.
    for (;;) {
        int result = SaveFileCancelled;
        const QString target =
            getSaveFileNameRemembered(activeParent(), text(16), text(6), fileSuffix(), suggested, projectFileSetting(),
                                      AskBeforeOverwriting | CheckReplaceable, &result);
        if (result == SaveFileCancelled)
            return true;
        if (result == SaveFileUsable && copyFileSafely(path, target))
            return true;
    }
}

// Save.

bool StrellApp::saveProject()
{
    Q_ASSERT(QThread::currentThread() == m_guiThread);
    if (!m_project || m_project->databaseId() == -1)
        return false;
    // With the lock lost, the only way to save is a new file, which resolveTakeOver() offers.
    if (m_project->lockTakenOver())
        return resolveTakeOver(false);
    QString path = m_project->filePath();
    const bool hasFile = !path.isEmpty();
    const unsigned keep = hasFile ? backupsToKeep() : 0;
    if (!hasFile) {
        path = getSaveFileNameRemembered(activeParent(), text(16), text(6), fileSuffix(), QString(),
                                         projectFileSetting(), AskBeforeOverwriting | CheckReplaceable, nullptr);
        if (path.isEmpty())
            return false;
    }
    // The subclass can refuse here, before a backup is made or anything is written.
    if (!canSave(path, m_project.get()))
        return false;

    // Old backups go only once the new file is in place: a save that fails or never finishes
    // costs none of them. Killed saves may so leave more than keep, until a save finishes.
    QString madeBackup;
    // Clears what a save killed while writing its backup left behind. A location without a file
    // has none.
    if (hasFile)
        SafeSaveFile::removeAbandoned(path, backupKind());
    if (hasFile && keep != 0 && QFileInfo(path).isFile()) {
        // A second save within the same second finds the name taken and makes no backup.
        // madeBackup then stays empty, so a failure of that save does not delete the earlier one.
        // A backup that cannot be made does not stop the save.
        const QString backup = backupPath(path, QDateTime::currentDateTime());
        if (!QFileInfo::exists(backup) && makeBackup(path, backup))
            madeBackup = backup;
    }

    ProgressReporter *progress = progressReporter();
    bool saved = false;
    if (progress)
        progress->pushStage(1, 1000);
    try {
        // The database has to be written to the working folder first, because save() packs that
        // folder into the file; the other way round, the file would hold the state of the previous
        // save.
        Archive::saveDatabase(m_project->databaseId(), 0);
        saved = m_project->save(path, progress);
        if (progress)
            progress->popStage();
    } catch (const Archive::archive_exception &error) {
        if (progress)
            progress->popStage();
        // Removes just the backup made by this attempt, so that repeated failures do not pile up
        // copies of an unchanged file.
        if (!madeBackup.isEmpty())
            QFile::remove(madeBackup);
        showArchiveError(text(2), text(17), error);
        return false;
    }

    if (!saved) {
        if (!madeBackup.isEmpty())
            QFile::remove(madeBackup);
        showSaveError(path, m_project->lastError());
        return false;
    }

    if (hasFile)
        pruneBackups(path, keep);
    m_project->setFilePath(path);
    if (m_recentFiles)
        m_recentFiles->add(path);
    // The first save of a location from another version brings it to the current one; the signal
    // is sent for that change and not on later saves.
    if (m_project->savedVersion() != SoftwareVersion::current()) {
        m_project->setSavedVersion(SoftwareVersion::current());
        Q_EMIT projectVersionChanged(SoftwareVersion::current());
    }
    setModifiedState(false);
    Q_EMIT projectPathChanged(path);
    locationSaved(m_project->uuid());
    return true;
}

// Builds the copy in the replacement's own folder under a fresh uuid, so the copy is a location of
// its own and not a twin of the old one. On false or an exception, the caller has to call
// restoreDatabaseFolder(), since the database may have moved by then.
bool StrellApp::writeProjectCopy(ArchiveProject *replacement, const QString &path, ProgressReporter *progress)
{
    const QUuid uuid = QUuid::createUuid();
    replacement->setUuid(uuid);
    if (!replacement->create(uuid, path, progress))
        return false;
    // The replacement takes over the database already in memory; nothing is loaded a second time.
    replacement->setDatabaseId(m_project->databaseId());
    replacement->setModified(false);
    saveDatabaseCopy(replacement->folderPath(), uuid, m_project->databaseId());
    if (!canSave(path, replacement))
        return false;
    // Written after saveDatabaseCopy() and canSave(), so that what they changed is part of the
    // folder that save() packs.
    Archive::saveDatabase(m_project->databaseId(), 0);
    return replacement->save(path, progress);
}

bool StrellApp::saveProjectAsNew()
{
    Q_ASSERT(QThread::currentThread() == m_guiThread);
    if (!m_project || m_project->databaseId() == -1)
        return false;
    const QString suggested = QFileInfo(m_project->filePath()).fileName();
    const QString path =
        getSaveFileNameRemembered(activeParent(), text(16), text(6), fileSuffix(), suggested, projectFileSetting(),
                                  AskBeforeOverwriting | CheckReplaceable, nullptr);
    if (path.isEmpty())
        return false;

    std::unique_ptr<ArchiveProject> replacement(createProject(true));
    ProgressReporter *progress = progressReporter();
    const int databaseId = m_project->databaseId();
    const Archive::Database *database = Archive::database(databaseId);
    // Path and uuid are copied before writing starts, since afterwards the database object reports
    // the new ones and there would be nothing to restore from.
    const QString databasePath = database ? database->path() : QString();
    const QUuid databaseUuid = database ? database->uuid() : QUuid();
    bool written = false;
    if (progress)
        progress->pushStage(1, 1000);
    try {
        written = writeProjectCopy(replacement.get(), path, progress);
    } catch (const Archive::archive_exception &error) {
        if (progress)
            progress->popStage();
        restoreDatabaseFolder(databaseId, databasePath, databaseUuid);
        showArchiveError(text(3), text(17), error);
        return false;
    }
    if (progress)
        progress->popStage();
    if (!written) {
        restoreDatabaseFolder(databaseId, databasePath, databaseUuid);
        showSaveError(path, replacement->lastError());
        return false;
    }

    // Read before the swap: afterwards m_project is the replacement, which already carries the
    // current version.
    const bool versionChanged = m_project->savedVersion() != SoftwareVersion::current();
    replacement->setSavedVersion(SoftwareVersion::current());
    // The old project is destroyed only at previous.reset(), once the signals have been sent and
    // the crash record names the new folder. The database keeps its id, so no change of current
    // database is announced.
    std::unique_ptr<ArchiveProject> previous = std::move(m_project);
    m_project = std::move(replacement);
    Q_EMIT projectPathChanged(path);
    if (m_recentFiles)
        m_recentFiles->add(path);
    if (versionChanged)
        Q_EMIT projectVersionChanged(SoftwareVersion::current());
    updateCrashInfo(m_project->folderPath(), m_project->uuid());
    setModifiedState(false);
    previous.reset();
    locationSaved(m_project->uuid());
    return true;
}

// Writing the copy moved the database to the replacement's folder and uuid. When the copy is
// abandoned the database is written back where the open location keeps it, so that the next save
// packs what is in memory and not the folder as it was before.
void StrellApp::restoreDatabaseFolder(int databaseId, const QString &path, const QUuid &uuid)
{
    const Archive::Database *database = Archive::database(databaseId);
    // A folder taken over by another instance is that instance's to write.
    if (!database || path.isEmpty() || database->path() == path || (m_project && m_project->lockTakenOver()))
        return;
    // The folder as last written is kept under this name until the rewrite has succeeded. A
    // leftover from an earlier attempt is removed first, because it would make the rename fail.
    const QString aside = path + QStringLiteral(".previous");
    QDir(aside).removeRecursively();
    if (QFileInfo::exists(path) && !QDir().rename(path, aside)) {
        qWarning("StrellApp: cannot move %s aside (%s:%d)", qPrintable(path), __FILE__, __LINE__);
        return;
    }
    try {
        Archive::saveDatabaseAs(path, quint16(database->formatVersion()), 0, 0, uuid, databaseId);
        QDir(aside).removeRecursively();
    } catch (const Archive::archive_exception &error) {
        qWarning("StrellApp: cannot rewrite %s: %s (%s:%d)", qPrintable(path), error.what(), __FILE__, __LINE__);
        // The incomplete rewrite is removed and the earlier folder takes its place again, so the
        // location has a whole database folder, though without the latest changes in memory.
        QDir(path).removeRecursively();
        QDir().rename(aside, path);
    }
}

// Hooks.

void StrellApp::onDatabaseEdited(int databaseId)
{
    // Off the GUI thread nothing of the application is read: whether the edit still concerns the
    // current location is decided when the call arrives.
    auto forward = [this, databaseId] {
        if (m_project && m_project->databaseId() == databaseId)
            archiveEdited();
    };
    // A commit on the GUI thread is passed on within the call; one on another thread is queued to
    // the GUI thread, so archiveEdited() runs there in both cases.
    if (QThread::currentThread() == m_guiThread)
        forward();
    else
        QMetaObject::invokeMethod(this, forward, Qt::QueuedConnection);
}

// Reached through afterCommandHook, so a finished command marks the location as modified until a
// save or a new open sets the state again.
void StrellApp::onAfterCommand()
{
    if (m_project)
        m_project->setModified(true);
    setEnabled(actions.saveAction, true);
    modifiedChanged(true);
}

void StrellApp::onCommandArchiveError(ArchiveCommand *command, const Archive::archive_exception &error)
{
    showArchiveError(
        tr("Command error"),
        tr("An archive exception was thrown when doing the command: %1").arg(command ? command->text() : QString()),
        error);
}

void StrellApp::showSaveError(const QString &path, const QString &reason)
{
    // A cancelled save, or one canSave refused with its own message, has no reason to show.
    if (reason.isEmpty())
        return;
    MessagePrompt::show(activeParent(), text(17), text(18),
                        tr("%1\n%2").arg(QDir::toNativeSeparators(path), reason));
}

void StrellApp::showArchiveError(const QString &title, const QString &text, const Archive::archive_exception &error)
{
    // An id of -1 is printed as INVALID, so an error that concerns database 2 alone reads Database
    // 2 Array INVALID Object INVALID.
    auto id = [](qint32 value) { return value == -1 ? QStringLiteral("INVALID") : QString::number(value); };
    const QString details =
        Archive::errorText(error.code()) + QLatin1Char('\n')
        + tr("Database %1 Array %2 Object %3").arg(id(error.databaseId()), id(error.arrayId()), id(error.objectId()));
    MessagePrompt::show(activeParent(), title, text, details);
}

bool StrellApp::event(QEvent *event)
{
    if (event->type() != FileOpenedEvent::eventType())
        return QApplication::event(event);
    const QString path = static_cast<FileOpenedEvent *>(event)->path();
    // Unsaved changes of a location still open are not dropped unasked.
    if (!path.isEmpty() && !(maybeSave() && openProject(path, nullptr, progressReporter()))
        && (!m_project || m_project->databaseId() == -1)) {
        // Reached when the file was not opened and no location is left. If the user cancelled at
        // the unsaved changes, the old location is still open and its actions stay enabled. The
        // event counts as handled either way.
        setEnabled(actions.saveAsAction, false);
        setEnabled(actions.closeAction, false);
        currentProjectChanged(-1);
    }
    return true;
}

// Defaults of the virtual operations.

void StrellApp::modifiedChanged(bool) {}
void StrellApp::applicationStarted(ProgressReporter *) {}
unsigned StrellApp::backupsToKeep() const { return 0; }

QString StrellApp::chooseProjectFile()
{
    // With the suffix abc, the filter reads as the application name followed by projects (*.abc).
    return getOpenFileNameRemembered(activeParent(), projectFileSetting(), QString(), text(5),
                                     {QStringLiteral("%1 (*.%2)").arg(text(6), fileSuffix())}, QString());
}

void StrellApp::saveDatabaseCopy(const QString &, const QUuid &, int) {}
// This and createDefaultContent() are called inside the transaction of the open, before
// validation: this one for each location, the other only for a new one.
void StrellApp::createRootObjects(int) {}
void StrellApp::createDefaultContent(int, const QUuid &) {}

// False except while validateProject() runs, the only time m_opening is set. An override that
// waits, for a login for example, can ask here whether going on still makes sense.
bool StrellApp::openingLockTakenOver() const
{
    return m_opening && m_opening->lockTakenOver();
}

// 0 accepts the location and ValidatedWithEdits accepts it as modified. ValidationLockTakenOver
// and other nonzero results refuse it, and nothing is committed then.
int StrellApp::validateProject(const QString &, const QString &, int, quint16, ProgressReporter *, MessageHandler &)
{
    return 0;
}

bool StrellApp::canSave(const QString &, ArchiveProject *) { return true; }
void StrellApp::updateCrashInfo(const QString &, const QUuid &) {}
void StrellApp::locationSaved(const QUuid &) {}
// An override may throw an archive_exception: activateProject() then winds the location down and
// shows the error.
void StrellApp::projectOpened(int, ProgressReporter *) {}
void StrellApp::projectClosing(int, ProgressReporter *) {}
void StrellApp::currentProjectChanged(int) {}
void StrellApp::archiveEdited() {}
