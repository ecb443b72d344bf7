/*
 * Drives one application object through creating, saving, reopening and closing project files, and
 * through the ways these can go wrong, using real files in a temporary folder. The application
 * lives for the whole run and logs its callbacks as strings in calls; a recording prompt and a
 * scripted file chooser, renewed for every row, hand out queued answers and log the dialogs. A
 * typical test saves a new location, clears the logs, performs one action and then compares the
 * call order, the nine action states, the dialogs and the bytes on disk. Saves that must die
 * midway run in a forked child, so the parent can look at what they left. The rows of lifecycle
 * build on each other; elsewhere cleanup() closes the location and empties the folder after each
 * row.
 */
#include "strelltestapp.h"

#include "commands/archivecommand.h"
#include "location/showprojectheader.h"
#include "location/tessaronproject.h"
#include "model/messagehandler.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "shellwidgets/fileopenedevent.h"
#include "shellwidgets/persistentrecentfiles.h"

#include "archive/archive_exception.h"
#include "archive/arraychangesignal.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"
#include "files/safesavefile.h"
#include "platform/crashclient.h"
#include "streams/productconstants.h"

#include "filetesthelpers.h"
#include "forkedchild.h"
#include "privilegetesthelpers.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include <QAction>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <elf.h>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing file, a folder and an empty
// file look alike to the caller. In failedSaveSaysSoOnce, where a folder stands in the file's
// place, both the earlier and the later reading are empty and compare equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check returns from this helper only, not from the test that called it, though it still
// counts as a failure of that test. The QFile closes at the end of the function, so the bytes can
// be read through another handle as soon as it returns.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Builds the start of a project file: 4 bytes of magic, 2 of version, both big endian, and a
// random uuid of 16, so 22 bytes in all. openFailures writes this as the whole file, with no
// contents after the header.
QByteArray showHeader(qint32 magic, quint16 version)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out << magic << version;
    // Appended as raw bytes. Sending the QByteArray through the stream would put a 32-bit length
    // in front of it and shift the uuid by 4 bytes.
    bytes.append(QUuid::createUuid().toRfc4122());
    return bytes;
}

// The reason a failed save gives for a system error.
QString systemReason(int error)
{
    // The text of strerror() follows the locale, so the expected reason is built at run time
    // instead of being written out. EFBIG, which is 27 on Linux, gives "Error 27 (File too large)"
    // in an English locale.
    return QStringLiteral("Error %1 (%2)").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
}

// Takes a wait status, not an exit code. A child that ran to its end because its hook never fired
// gives false here, so a test cannot pass without the kill having happened.
bool killed(int status)
{
    return status != -1 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// The name of the file whose save the hooks below end; a save writes its backup first.
QRegularExpression killedFile(QStringLiteral("^show\\.tsn$"));

// Compares the last part of the path and ignores the folder. The pattern is a global so that plain
// functions can serve as hooks; killedSavesKeepEveryBackup changes it inside the forked child,
// which leaves the parent's pattern at show.tsn for the other tests.
bool killsHere(const QString &target)
{
    return killedFile.match(QFileInfo(target).fileName()).hasMatch();
}

// Ends the process at the rename step, when the new bytes are written but the target still has its
// old contents. SIGKILL cannot be caught, so no destructor or handler tidies up, and the tests see
// the folder just as it was at that moment.
void killAtRename(SafeSaveFile::TestPoint point, const QString &target)
{
    if (point == SafeSaveFile::TestPoint::Rename && killsHere(target))
        ::raise(SIGKILL);
}

// A fault in the program at that moment, which the crash client's handler takes.
void crashAtRename(SafeSaveFile::TestPoint point, const QString &target)
{
    if (point == SafeSaveFile::TestPoint::Rename && killsHere(target))
        ::raise(SIGSEGV);
}

// The first write is the header: the file is begun, far from whole.
void killWhileWriting(SafeSaveFile::TestPoint point, const QString &target)
{
    if (point == SafeSaveFile::TestPoint::Written && killsHere(target))
        ::raise(SIGKILL);
}

// The pattern checks the number of digits, not the date: show_bak_2021-13-01_10-00-00.tsn matches
// although there is no month 13. A caller that cares about real dates has to sort such names out
// itself, as backups() does.
QRegularExpression datedBackup(const QString &base)
{
    return QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(base)
                              + QStringLiteral("_bak_\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}\\.tsn$"));
}

} // namespace

// QTest runs the private slots in the order of their declaration and fills each table from the
// slot with the same name and _data at its end. lifecycle stands first because its first row
// expects the recent list to be empty, as initTestCase() leaves it, while later tests save files
// that can enter that list.
class tst_StrellApp : public QObject
{
    Q_OBJECT

public:
    // The pointer is borrowed. main() creates the application before this object and so destroys
    // it afterwards.
    explicit tst_StrellApp(TestApp *app)
        : m_app(app)
    {
    }

private Q_SLOTS:
    // Runs once before the first test, whereas init() and cleanup() run around every row of every
    // table.
    void initTestCase();
    void init();
    void cleanup();
    void lifecycle_data();
    void lifecycle();
    void recentPickOfTheOpenFileAsksToRevert();
    void openingWhileALocationIsOpen_data();
    void openingWhileALocationIsOpen();
    void savedVersionChangeOrder_data();
    void savedVersionChangeOrder();
    void saveAsNewSuggestsTheFileName();
    void failedSaveAsNewKeepsTheLocation_data();
    void failedSaveAsNewKeepsTheLocation();
    void unsavedChangesPrompt_data();
    void unsavedChangesPrompt();
    void failedSaveKeepsTheFile_data();
    void failedSaveKeepsTheFile();
    void backups_data();
    void backups();
    void saveWithinTheSameSecondKeepsTheOlderBackup();
    void killedSavesKeepEveryBackup_data();
    void killedSavesKeepEveryBackup();
    void backupsAreFilesOfTheirOwn();
    void locationFilesAreTheOwnersOnly_data();
    void locationFilesAreTheOwnersOnly();
    void killedSaveLeavesNothingTheNextSaveKeeps_data();
    void killedSaveLeavesNothingTheNextSaveKeeps();
    void failedSaveSaysSoOnce_data();
    void failedSaveSaysSoOnce();
    void openFailures_data();
    void openFailures();
    void otherFormatVersionAsksForABackup_data();
    void otherFormatVersionAsksForABackup();
    void failedValidationChangesNothing();
    void failedActivationLeavesNoLocation_data();
    void failedActivationLeavesNoLocation();
    void errorBoxNamesInvalidIds_data();
    void errorBoxNamesInvalidIds();
    void globalActions_data();
    void globalActions();
    void helpFilePath_data();
    void helpFilePath();
    void texts_data();
    void texts();
    void fileOpenedEvent_data();
    void fileOpenedEvent();
    void fileOpenedOverAModifiedLocation_data();
    void fileOpenedOverAModifiedLocation();
    void commandMarksTheLocationModified();
    void editFromAWorkerReachesTheGuiThreadOnce();

private:
    // The nine global actions' enabled states, in the order New, Open, Save, Save As, Close,
    // Exit, Preferences, About, Help.
    static QString actionStates();
    // Joins text and does not look at the disk, so it also serves for files that are yet to be
    // written or must not exist.
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }
    // A new location saved as name, not modified.
    void saveNewLocation(const QString &name);
    // Names that begin with a dot are left out, so a save's temporary does not show up here;
    // allEntries() lists those too. Sorting by name puts dated backups of one file in order of
    // time, as their dates have a fixed width.
    QStringList folderEntries() const { return QDir(m_dir.path()).entryList(QDir::Files, QDir::Name); }
    // Everything in the folder, hidden names and folders too: what a save left behind shows here.
    QStringList allEntries() const
    {
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    int datedBackupCount(const QString &base) const { return folderEntries().filter(datedBackup(base)).size(); }

    // Tests change its switches, such as backups, allowSave or format, without putting them back.
    // cleanup() calls reset() for that, so a new switch has to be covered there as well.
    TestApp *m_app;
    // One folder for the whole run. Rows reuse names such as show.tsn in it, which is why
    // cleanup() has to empty it.
    QTemporaryDir m_dir;
    // Three kinds of box are kept apart: asked holds the yes or no questions, answered from
    // answers; questions holds those with several buttons, answered from buttonAnswers; shown
    // holds the plain messages.
    std::unique_ptr<RecordingPrompt> m_prompt;
    // Dialogs take their replies from answers in order, each reply being a list of paths, and
    // leave a record of caption, filter and start path in shown.
    std::unique_ptr<ScriptedFileChooser> m_chooser;
};

// Gives one digit for each action, 1 for enabled. With nothing open the result is 110001111, where
// Save, Save As and Close are off. A saved, unmodified location gives 110111111, with just Save
// off, and a modified one gives 111111111.
QString tst_StrellApp::actionStates()
{
    QString states;
    for (QAction *action : {StrellApp::newAction(), StrellApp::openAction(), StrellApp::saveAction(),
                            StrellApp::saveAsAction(), StrellApp::closeAction(), StrellApp::exitAction(),
                            StrellApp::preferencesAction(), StrellApp::aboutAction(), StrellApp::helpAction()})
        states += action->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return states;
}

void tst_StrellApp::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Compared before launch(): the actions exist by then and already stand as they do when no
    // location is open.
    QCOMPARE(actionStates(), QStringLiteral("110001111"));
    m_app->launch(nullptr);
    QVERIFY(m_app->isLaunched());
    // Whatever the list already holds would break the first lifecycle row, which expects it to be
    // empty.
    m_app->recentFiles()->clear();
}

// Renews both helpers before every row, also between the rows of lifecycle, so unused answers and
// logged dialogs never reach the next row. The application's own calls log is not touched here.
void tst_StrellApp::init()
{
    // The old ones uninstall themselves when they go, so they go first.
    m_prompt.reset();
    m_chooser.reset();
    // Assigning without the resets above would construct the new object while the old one still
    // stood, and the old one's uninstalling would then come last.
    m_prompt = std::make_unique<RecordingPrompt>();
    m_chooser = std::make_unique<ScriptedFileChooser>();
}

// Also runs after a test that failed halfway, so it cannot assume that a location is open, that it
// is unmodified, or that the folder holds nothing but plain files.
void tst_StrellApp::cleanup()
{
    // The lifecycle table carries its location from one row to the next.
    if (QByteArray(QTest::currentTestFunction()) == "lifecycle" && !QTest::currentTestFailed()
        && QByteArray(QTest::currentDataTag()) != "reopen from the recent list")
        return;
    // A project whose database id is -1 is not closed here. For the others the modified flag is
    // cleared first, since closing a modified location asks about unsaved changes and no answer is
    // queued for that.
    if (m_app->project() && m_app->project()->databaseId() != -1) {
        m_app->setModifiedState(false);
        QVERIFY(m_app->closeProjectAction());
    }
    m_app->reset();
    m_chooser.reset();
    m_prompt.reset();
    QDir dir(m_dir.path());
    // Hidden names are included because a killed save can leave a temporary that starts with a
    // dot.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    // failedSaveSaysSoOnce puts a folder with contents where a file would be, which QDir::remove()
    // above does not take away.
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dir.filePath(name)).removeRecursively();
}

// Leaves the location open and the calls and chooser logs empty, so the caller's expectations
// cover its own action alone. Called twice, it leaves both files on disk and the second location
// open. As in writeBytes(), a failed check returns from this helper and not from the calling test.
void tst_StrellApp::saveNewLocation(const QString &name)
{
    QVERIFY(m_app->newProject());
    // A new location has no path yet, so saveProject() asks for one and receives this reply.
    m_chooser->answers << QStringList{path(name)};
    QVERIFY(m_app->saveProject());
    QVERIFY(!m_app->project()->isModified());
    m_app->calls.clear();
    m_chooser->shown.clear();
}

// The rows run in order on one location: New, Save, Save again, Close, reopen.
void tst_StrellApp::lifecycle_data()
{
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<QString>("expectedActions");
    QTest::addColumn<int>("dialogs");

    // A new location counts as modified from the start: modifiedChanged(false) comes with the
    // activation and modifiedChanged(true) follows, so Save is enabled although nothing was
    // edited. The default content goes in before validation, and projectOpened comes before the
    // current database is announced.
    QTest::newRow("new")
        << QStringList{QStringLiteral("createProject(false)"),     QStringLiteral("createRootObjects(db)"),
                       QStringLiteral("createDefaultContent(db)"), QStringLiteral("validateProject(db)"),
                       QStringLiteral("projectPathChanged()"),     QStringLiteral("updateCrashInfo(location)"),
                       QStringLiteral("projectOpened(db)"),        QStringLiteral("currentProjectChanged(db)"),
                       QStringLiteral("modifiedChanged(false)"),   QStringLiteral("modifiedChanged(true)")}
        << QStringLiteral("111111111") << 0;
    QTest::newRow("save asks a path") << QStringList{QStringLiteral("canSave(show.tsn)"),
                                                     QStringLiteral("modifiedChanged(false)"),
                                                     QStringLiteral("projectPathChanged(show.tsn)")}
                                      << QStringLiteral("110111111") << 1;
    // The path is known by now, so the calls are the same as for the first save but no dialog
    // appears.
    QTest::newRow("save again") << QStringList{QStringLiteral("canSave(show.tsn)"),
                                               QStringLiteral("modifiedChanged(false)"),
                                               QStringLiteral("projectPathChanged(show.tsn)")}
                                << QStringLiteral("110111111") << 0;
    // The id -1 tells listeners that no database is current. It comes last, after
    // modifiedChanged(false).
    QTest::newRow("close") << QStringList{QStringLiteral("projectClosing(db)"), QStringLiteral("updateCrashInfo()"),
                                          QStringLiteral("modifiedChanged(false)"),
                                          QStringLiteral("currentProjectChanged(-1)")}
                           << QStringLiteral("110001111") << 0;
    // An existing file is opened with createProject(true) and without createDefaultContent, as its
    // contents come from the file. It also ends unmodified: the second modifiedChanged(true) of a
    // new location is missing here.
    QTest::newRow("reopen from the recent list")
        << QStringList{QStringLiteral("createProject(true)"),       QStringLiteral("createRootObjects(db)"),
                       QStringLiteral("validateProject(db)"),       QStringLiteral("projectPathChanged(show.tsn)"),
                       QStringLiteral("updateCrashInfo(location)"), QStringLiteral("projectOpened(db)"),
                       QStringLiteral("currentProjectChanged(db)"), QStringLiteral("modifiedChanged(false)")}
        << QStringLiteral("110111111") << 0;
}

// Each row starts where the one before it stopped, since cleanup() returns early between them; a
// later row cannot be run without the earlier ones. After a failed row cleanup() does close the
// location, so the rows that follow fail as well.
void tst_StrellApp::lifecycle()
{
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, expectedActions);
    QFETCH(int, dialogs);

    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    const QString file = path(QStringLiteral("show.tsn"));
    m_app->calls.clear();
    if (tag == QLatin1String("new")) {
        QVERIFY(m_app->newProject());
        QVERIFY(m_app->filePath().isEmpty());
        QVERIFY(m_app->recentFiles()->files().isEmpty());
    } else if (tag == QLatin1String("save asks a path")) {
        m_chooser->answers << QStringList{file};
        QVERIFY(m_app->saveProject());
        // value(0) gives an empty record when no dialog was shown, so the comparison fails in the
        // normal way; at(0) would assert on the empty list.
        QCOMPARE(m_chooser->shown.value(0).caption, QStringLiteral("Choose a location for the project"));
        QCOMPARE(m_chooser->shown.value(0).filter, QStringLiteral("tst_strellapp projects (*.tsn)"));
        QVERIFY(QFileInfo(file).isFile());
    } else if (tag == QLatin1String("save again")) {
        m_app->setModifiedState(true);
        // The flag change can log a call of its own. Clearing the log after it leaves the calls of
        // the save.
        m_app->calls.clear();
        QVERIFY(m_app->saveProject());
        // The row does not set the number of backups, and the save then makes no dated copy.
        QCOMPARE(folderEntries(), QStringList{QStringLiteral("show.tsn")});
    } else if (tag == QLatin1String("close")) {
        QVERIFY(m_app->closeProjectAction());
        QCOMPARE(m_app->project(), nullptr);
        QCOMPARE(Archive::defaultDatabase(), -1);
    } else {
        QCOMPARE(m_app->recentFiles()->files(), QStringList{file});
        // Emitting the signal goes through the application's own connection to the list, so this
        // also shows that the list is connected.
        Q_EMIT m_app->recentFiles()->triggered(file);
        QCOMPARE(m_app->filePath(), file);
        QVERIFY(m_prompt->asked.isEmpty());
        QVERIFY(m_prompt->questions.isEmpty());
    }
    QCOMPARE(m_app->calls, expectedCalls);
    QCOMPARE(actionStates(), expectedActions);
    QCOMPARE(m_chooser->shown.size(), dialogs);
    QVERIFY(m_prompt->shown.isEmpty());
}

// Picks the file that is already open while it has unsaved changes. Saying no must leave the
// location and its changes alone; saying yes closes it and loads the file again, and the uuid
// stays the same because it is stored in the file.
void tst_StrellApp::recentPickOfTheOpenFileAsksToRevert()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    m_app->setModifiedState(true);
    const QUuid uuid = m_app->project()->uuid();

    m_prompt->answers << false;
    QVERIFY(!m_app->openRecentProject(file));
    QCOMPARE(m_prompt->asked.size(), 1);
    QCOMPARE(m_prompt->asked.at(0).title, QStringLiteral("Revert project"));
    QCOMPARE(m_prompt->asked.at(0).text,
             QStringLiteral("The project, %1, is already open. Do you want to lose any changes and revert to the "
                            "saved version?")
                 .arg(file));
    QCOMPARE(m_prompt->asked.at(0).informativeText, QStringLiteral("Lose Changes"));
    QVERIFY(m_app->project()->isModified());

    m_app->calls.clear();
    m_prompt->answers << true;
    QVERIFY(m_app->openRecentProject(file));
    // Reverted without the unsaved-changes question: the location was closed first.
    QVERIFY(m_prompt->questions.isEmpty());
    // The first four calls are the whole closing. They are compared apart from the rest to show
    // that it is finished, down to the -1, before the file is loaded again.
    QCOMPARE(m_app->calls.mid(0, 4),
             (QStringList{QStringLiteral("projectClosing(db)"), QStringLiteral("updateCrashInfo()"),
                          QStringLiteral("modifiedChanged(false)"), QStringLiteral("currentProjectChanged(-1)")}));
    QCOMPARE(m_app->filePath(), file);
    QCOMPARE(m_app->project()->uuid(), uuid);
    QVERIFY(!m_app->project()->isModified());
    QCOMPARE(actionStates(), QStringLiteral("110111111"));
}

void tst_StrellApp::openingWhileALocationIsOpen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QStringList>("expectedCalls");
    // The title that the progress reporter is left with, which tells the two orders of closing and
    // loading apart from the user's side.
    QTest::addColumn<QString>("progressTitle");

    // The rows put these three parts together in different orders. currentProjectChanged(-1)
    // belongs to a location that is closed by itself; where another location takes its place,
    // listeners go straight from the old database to the new one and never hear of -1.
    const QStringList opening{QStringLiteral("createProject(true)"), QStringLiteral("createRootObjects(db)"),
                              QStringLiteral("validateProject(db)")};
    const QStringList closing{QStringLiteral("projectClosing(db)"), QStringLiteral("updateCrashInfo()"),
                              QStringLiteral("modifiedChanged(false)")};
    const QStringList opened{QStringLiteral("updateCrashInfo(location)"), QStringLiteral("projectOpened(db)"),
                             QStringLiteral("currentProjectChanged(db)"), QStringLiteral("modifiedChanged(false)")};
    // The previous location closes only once the new one has loaded and validated.
    QTest::newRow("another file") << QStringLiteral("a.tsn") << false
                                  << opening + closing + QStringList{QStringLiteral("projectPathChanged(a.tsn)")}
                                         + opened
                                  << QStringLiteral("Closing previous project...");
    // The open file picked in the Open dialog is closed first, after the unsaved-changes prompt.
    QTest::newRow("the open file, modified")
        << QStringLiteral("b.tsn") << true
        << closing + QStringList{QStringLiteral("currentProjectChanged(-1)")} + opening
               + QStringList{QStringLiteral("projectPathChanged(b.tsn)")} + opened
        << QStringLiteral("Open project");
}

// b.tsn is saved last and so is the one that is open. The rows then choose either a.tsn, which is
// another file, or b.tsn itself.
void tst_StrellApp::openingWhileALocationIsOpen()
{
    QFETCH(QString, chosen);
    QFETCH(bool, modified);
    QFETCH(QStringList, expectedCalls);
    QFETCH(QString, progressTitle);

    saveNewLocation(QStringLiteral("a.tsn"));
    saveNewLocation(QStringLiteral("b.tsn"));
    QCOMPARE(m_app->filePath(), path(QStringLiteral("b.tsn")));
    if (modified) {
        m_app->setModifiedState(true);
        // An answer is queued for the modified row alone. The other row has to get through without
        // any question.
        m_prompt->buttonAnswers << int(MessagePrompt::Discard);
    }
    m_app->calls.clear();
    m_chooser->answers << QStringList{path(chosen)};

    QVERIFY(m_app->browseForProject());
    QCOMPARE(m_prompt->questions.size(), modified ? 1 : 0);
    if (modified)
        QCOMPARE(m_prompt->questions.at(0).title, QStringLiteral("Project is modified"));
    QCOMPARE(m_app->calls, expectedCalls);
    QCOMPARE(m_app->filePath(), path(chosen));
    QCOMPARE(m_app->progress->title(), progressTitle);
    // A stage still on the reporter after the open would mean that some step began its progress
    // and did not end it.
    QCOMPARE(m_app->progress->stageCount(), 0);
    QCOMPARE(Archive::defaultDatabase(), m_app->project()->databaseId());
    QCOMPARE(actionStates(), QStringLiteral("110111111"));
    QVERIFY(m_prompt->shown.isEmpty());
}

void tst_StrellApp::savedVersionChangeOrder_data()
{
    QTest::addColumn<bool>("asNew");
    QTest::addColumn<QStringList>("expectedCalls");

    // Both ways of saving report a changed version, but at different places. Save does so before
    // the modified state and the path; Save As New does so after the path has changed and before
    // the crash information is renewed.
    QTest::newRow("save") << false
                          << QStringList{QStringLiteral("canSave(show.tsn)"), QStringLiteral("projectVersionChanged"),
                                         QStringLiteral("modifiedChanged(false)"),
                                         QStringLiteral("projectPathChanged(show.tsn)")};
    QTest::newRow("save as new") << true
                                 << QStringList{QStringLiteral("createProject(true)"),
                                                QStringLiteral("saveDatabaseCopy"), QStringLiteral("canSave(copy.tsn)"),
                                                QStringLiteral("projectPathChanged(copy.tsn)"),
                                                QStringLiteral("projectVersionChanged"),
                                                QStringLiteral("updateCrashInfo(location)"),
                                                QStringLiteral("modifiedChanged(false)")};
}

void tst_StrellApp::savedVersionChangeOrder()
{
    QFETCH(bool, asNew);
    QFETCH(QStringList, expectedCalls);

    saveNewLocation(QStringLiteral("show.tsn"));
    // Any version other than the running one will do here: the save that follows has to notice the
    // difference and report it.
    m_app->project()->setSavedVersion(SoftwareVersion(1, 0, 0));
    m_app->setModifiedState(true);
    m_app->calls.clear();
    if (asNew) {
        m_chooser->answers << QStringList{path(QStringLiteral("copy.tsn"))};
        m_app->saveProjectAsNew();
    } else {
        QVERIFY(m_app->saveProject());
    }
    QCOMPARE(m_app->calls, expectedCalls);
    QCOMPARE(m_app->project()->savedVersion(), SoftwareVersion::current());

    // Saved once in the running version, the next save reports no version change.
    m_app->setModifiedState(true);
    m_app->calls.clear();
    QVERIFY(m_app->saveProject());
    QVERIFY(!m_app->calls.contains(QStringLiteral("projectVersionChanged")));
}

// Save As New moves the application over to the copy, with a new path, a new uuid and a new entry
// in the recent list, and leaves show.tsn on disk under its old uuid.
void tst_StrellApp::saveAsNewSuggestsTheFileName()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    const QUuid uuid = m_app->project()->uuid();
    const QString copy = path(QStringLiteral("copy.tsn"));
    m_app->setModifiedState(true);
    m_app->calls.clear();
    m_chooser->answers << QStringList{copy};
    m_app->saveProjectAsNew();
    QCOMPARE(m_chooser->shown.size(), 1);
    // The dialog starts from the name of the open file, so the user can change it instead of
    // typing a new one.
    QCOMPARE(QFileInfo(m_chooser->shown.at(0).startPath).fileName(), QStringLiteral("show.tsn"));
    // projectVersionChanged does not appear, because the location was saved by the running version
    // just before.
    QCOMPARE(m_app->calls,
             (QStringList{QStringLiteral("createProject(true)"), QStringLiteral("saveDatabaseCopy"),
                          QStringLiteral("canSave(copy.tsn)"), QStringLiteral("projectPathChanged(copy.tsn)"),
                          QStringLiteral("updateCrashInfo(location)"), QStringLiteral("modifiedChanged(false)")}));
    QCOMPARE(m_app->filePath(), copy);
    QVERIFY(m_app->project()->uuid() != uuid);
    // The copy goes to the front of the recent list, before the file it was made from.
    QCOMPARE(m_app->recentFiles()->files().value(0), copy);
    QCOMPARE(actionStates(), QStringLiteral("110111111"));

    // The copy is a location of its own, under the new uuid.
    const QUuid copyUuid = m_app->project()->uuid();
    // After the close the uuid has to come from the file, so this shows that the new one was
    // written and not merely kept in memory. show.tsn is then opened over the copy and must still
    // carry the old one.
    QVERIFY(m_app->closeProjectAction());
    QVERIFY(m_app->openProject(copy, nullptr, nullptr));
    QCOMPARE(m_app->project()->uuid(), copyUuid);
    QVERIFY(m_app->openProject(path(QStringLiteral("show.tsn")), nullptr, nullptr));
    QCOMPARE(m_app->project()->uuid(), uuid);
}

void tst_StrellApp::failedSaveAsNewKeepsTheLocation_data()
{
    // True cancels the progress reporter before the save begins; false lets the application's
    // canSave check refuse it.
    QTest::addColumn<bool>("cancelPacking");
    QTest::newRow("canSave false") << false;
    QTest::newRow("packing cancelled") << true;
}

// Save As New can fail after it has begun to work on a copy. Nothing of the attempt may stay
// behind: the path, the uuid, the modified flag and the edits in memory have to be those of the
// original location, and the next plain save must write them to the old file.
void tst_StrellApp::failedSaveAsNewKeepsTheLocation()
{
    QFETCH(bool, cancelPacking);

    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    const QString copy = path(QStringLiteral("copy.tsn"));
    const QUuid uuid = m_app->project()->uuid();
    const int databaseId = m_app->project()->databaseId();
    // An edit the file does not hold yet.
    commitNewUser(databaseId);
    m_app->setModifiedState(true);
    if (cancelPacking)
        m_app->progress->cancel();
    else
        m_app->allowSave = false;
    m_chooser->answers << QStringList{copy};
    m_app->calls.clear();
    m_app->saveProjectAsNew();

    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(m_app->filePath(), file);
    QCOMPARE(m_app->project()->uuid(), uuid);
    // The database has a uuid of its own beside the project's, so both are compared with the old
    // value.
    QCOMPARE(Archive::databaseUuid(databaseId), uuid);
    QVERIFY(m_app->project()->isModified());
    // A refusal or a cancellation is not an error, so no message is shown for it.
    QVERIFY(m_prompt->shown.isEmpty());
    // Listeners must not hear of a change that did not last. Calls from the attempt itself, such
    // as createProject(true), are allowed, so the log is filtered instead of being expected empty.
    QVERIFY(m_app->calls.filter(QRegularExpression(QStringLiteral("^(projectPathChanged|modifiedChanged)"))).isEmpty());

    // The edit reaches the file with the next save.
    m_app->allowSave = true;
    // One of the rows has cancelled the old reporter; with a new one the next save can run to its
    // end.
    m_app->progress = std::make_unique<ProgressReporter>();
    QVERIFY(m_app->saveProject());
    QVERIFY(m_app->closeProjectAction());
    QVERIFY(m_app->openProject(file, nullptr, nullptr));
    QCOMPARE(m_app->project()->uuid(), uuid);
    // The user added above and the one that a new location already has make 2. A count of 1 would
    // mean that the edit was lost on the way to the file.
    QCOMPARE(Archive::objectCount(Vesk::ShowArray::User, m_app->project()->databaseId()), 2);
}

void tst_StrellApp::unsavedChangesPrompt_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("fileChanged");
    // closed tells whether the close goes through, fileChanged whether the bytes on disk differ
    // afterwards. A save that fails has the same result as Cancel: the location stays open and
    // modified, so the edits are not lost.
    QTest::newRow("save") << int(MessagePrompt::Save) << false << true << true;
    QTest::newRow("save fails") << int(MessagePrompt::Save) << true << false << false;
    QTest::newRow("discard") << int(MessagePrompt::Discard) << false << true << false;
    QTest::newRow("cancel") << int(MessagePrompt::Cancel) << false << false << false;
}

void tst_StrellApp::unsavedChangesPrompt()
{
    QFETCH(int, answer);
    QFETCH(bool, saveFails);
    QFETCH(bool, closed);
    QFETCH(bool, fileChanged);

    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    // The file as it was before the edit. Discard, Cancel and a failed save all have to leave
    // exactly these bytes.
    const QByteArray before = readAll(file);
    // A new user makes the next file differ from this one.
    commitNewUser(m_app->project()->databaseId());
    m_app->setModifiedState(true);
    m_app->allowSave = !saveFails;
    m_prompt->buttonAnswers << answer;

    QCOMPARE(m_app->closeProjectAction(), closed);
    QCOMPARE(m_prompt->questions.size(), 1);
    QCOMPARE(m_prompt->questions.at(0).title, QStringLiteral("Project is modified"));
    QCOMPARE(m_prompt->questions.at(0).text, QStringLiteral("The project is modified. Do you want to save changes?"));
    // project() has to be null exactly when the close went through.
    QCOMPARE(m_app->project() == nullptr, closed);
    QCOMPARE(readAll(file) != before, fileChanged);
    if (!closed) {
        QVERIFY(m_app->project()->isModified());
        QCOMPARE(actionStates(), QStringLiteral("111111111"));
    }
}

void tst_StrellApp::failedSaveKeepsTheFile_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("packing cancelled") << QStringLiteral("cancel");
    QTest::newRow("canSave false") << QStringLiteral("canSave");
    QTest::newRow("read-only folder") << QStringLiteral("readOnly");
    // Here the location has no path yet, and the one chosen for it belongs to a file that already
    // exists.
    QTest::newRow("first save onto an existing file") << QStringLiteral("firstSave");
}

void tst_StrellApp::failedSaveKeepsTheFile()
{
    QFETCH(QString, failure);
    // Root may write to a folder whatever its mode, so the save would succeed there and the row
    // would test nothing.
    if (failure == QLatin1String("readOnly"))
        STRELL_REQUIRE_UNPRIVILEGED();

    const QString file = path(QStringLiteral("show.tsn"));
    // As many old backups as are kept: a save that made room for its own before it finished
    // would cost the oldest.
    const QStringList oldBackups{path(QStringLiteral("show_bak_2020-01-01_00-00-00.tsn")),
                                 path(QStringLiteral("show_bak_2020-01-02_00-00-00.tsn"))};
    saveNewLocation(QStringLiteral("show.tsn"));
    for (const QString &oldBackup : oldBackups)
        writeBytes(oldBackup, "older");
    // show.tsn is closed and a new location is told to save over it, so the file at stake belongs
    // to another location than the one being saved. The first answer goes to the file dialog, the
    // second to the question about overwriting.
    if (failure == QLatin1String("firstSave")) {
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->newProject());
        m_chooser->answers << QStringList{file};
        m_prompt->answers << true; // overwrite
    }
    const QByteArray before = readAll(file);
    const QStringList entriesBefore = folderEntries();
    m_app->backups = 2;
    m_app->setModifiedState(true);

    // The first save also fails by being cancelled. What sets that row apart is the missing path
    // and the question before the write.
    if (failure == QLatin1String("cancel") || failure == QLatin1String("firstSave"))
        m_app->progress->cancel();
    else if (failure == QLatin1String("canSave"))
        m_app->allowSave = false;
    else
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);

    // The result is kept and the folder made writable again before any check. A failing check
    // returns at once, and cleanup() could not remove files from a folder that is still read-only.
    const bool saved = m_app->saveProject();
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    QVERIFY(!saved);
    QCOMPARE(m_app->progress->stageCount(), 0);
    QCOMPARE(readAll(file), before);
    QCOMPARE(folderEntries(), entriesBefore);
    for (const QString &oldBackup : oldBackups)
        QCOMPARE(readAll(oldBackup), QByteArray("older"));
    QVERIFY(m_app->project()->isModified());
    QVERIFY(StrellApp::saveAction()->isEnabled());
    // After a failed first save the location must still have no path. Otherwise the next save
    // would write to that file without asking.
    if (failure == QLatin1String("firstSave"))
        QVERIFY(m_app->filePath().isEmpty());
    else
        QCOMPARE(m_app->filePath(), file);
}

void tst_StrellApp::backups_data()
{
    QTest::addColumn<unsigned>("keep");
    QTest::addColumn<QStringList>("datedBefore");
    QTest::addColumn<QStringList>("oldSurvivors");
    QTest::addColumn<int>("made");
    QTest::addColumn<QString>("base");

    // The names are not in order of time, so picking survivors by the order in which the files
    // were written would give another result: the last two written are from 2020-06-15 and
    // 2021-04-30, neither of which should stay.
    const QStringList five{
        QStringLiteral("show_bak_2021-05-01_10-00-00.tsn"), QStringLiteral("show_bak_2019-12-31_23-59-59.tsn"),
        QStringLiteral("show_bak_2021-05-01_09-59-59.tsn"), QStringLiteral("show_bak_2020-06-15_12-00-00.tsn"),
        QStringLiteral("show_bak_2021-04-30_10-00-00.tsn")};
    // The new backup counts towards the number kept, so keeping three leaves room for 3 - 1 = 2
    // old ones. These are the two latest of the five; 2021-04-30 just misses. They are listed in
    // name order, as folderEntries() returns them.
    const QStringList newest{QStringLiteral("show_bak_2021-05-01_09-59-59.tsn"),
                             QStringLiteral("show_bak_2021-05-01_10-00-00.tsn")};
    const QString show = QStringLiteral("show");
    // Keeping none does not mean leaving backups alone: no new one is made and the five old ones
    // are removed too.
    QTest::newRow("none kept") << 0u << five << QStringList() << 0 << show;
    // The backup made by this save takes the single place, so no old one survives.
    QTest::newRow("one kept") << 1u << five << QStringList() << 1 << show;
    QTest::newRow("three kept of five") << 3u << five << newest << 1 << show;
    QTest::newRow("three kept of none") << 3u << QStringList() << QStringList() << 1 << show;
    // The file's name is taken literally, not as a pattern.
    const QString special = QStringLiteral("a+b (1) [x]");
    // Takes the list by value and puts the special name where show stood, so that row expects the
    // same dates to survive as "three kept of five".
    auto named = [&special](QStringList names) {
        for (QString &name : names)
            name.replace(QStringLiteral("show"), special);
        return names;
    };
    QTest::newRow("three kept of five, name with pattern characters") << 3u << named(five) << named(newest) << 1
                                                                       << special;
}

void tst_StrellApp::backups()
{
    QFETCH(unsigned, keep);
    QFETCH(QStringList, datedBefore);
    QFETCH(QStringList, oldSurvivors);
    QFETCH(int, made);
    QFETCH(QString, base);

    saveNewLocation(base + QStringLiteral(".tsn"));
    const QString file = path(base + QStringLiteral(".tsn"));
    // Names that come close to a dated backup of this file without being one: another word, text
    // after the time, another file's backup, a month 13, another suffix and a year of two digits.
    // The save has to leave them alone when it removes old backups.
    QStringList strangers{
        QStringLiteral("show_backup_2021-05-01_10-00-00.tsn"), QStringLiteral("show_bak_2021-05-01_10-00-00 old.tsn"),
        QStringLiteral("other_bak_2021-05-01_10-00-00.tsn"),   QStringLiteral("show_bak_2021-13-01_10-00-00.tsn"),
        QStringLiteral("show_bak_2021-05-01_10-00-00.tsx"),    QStringLiteral("show_bak_21-05-01_10-00-00.tsn")};
    for (QString &name : strangers)
        name.replace(QStringLiteral("show"), base);
    // Each file holds its own name, so one that was replaced or mixed up with another shows by its
    // contents.
    for (const QString &name : datedBefore + strangers)
        writeBytes(path(name), name.toUtf8());
    // The bytes that the save is about to replace, which the new backup has to hold.
    const QByteArray previous = readAll(file);

    m_app->backups = keep;
    m_app->setModifiedState(true);
    QVERIFY(m_app->saveProject());

    QStringList oldLeft;
    QStringList newBackups;
    for (const QString &name : folderEntries()) {
        // The name with month 13 passes the pattern, so without the second condition it would be
        // counted as a new backup.
        if (!datedBackup(base).match(name).hasMatch() || strangers.contains(name))
            continue;
        if (datedBefore.contains(name))
            oldLeft << name;
        else
            newBackups << name;
    }
    QCOMPARE(oldLeft, oldSurvivors);
    QCOMPARE(newBackups.size(), made);
    for (const QString &name : newBackups)
        QCOMPARE(readAll(path(name)), previous);
    for (const QString &name : strangers)
        QCOMPARE(readAll(path(name)), name.toUtf8());
}

// The time in a backup's name goes down to the second, so two saves can want the same name. The
// file that is already there wins: the save succeeds, makes no backup of its own and overwrites
// none.
void tst_StrellApp::saveWithinTheSameSecondKeepsTheOlderBackup()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    // Every name a backup made during the next minute can take already exists.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 60; ++s) {
        const QString name = QStringLiteral("show_bak_")
                             + now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")) + QStringLiteral(".tsn");
        writeBytes(path(name), "older");
        taken << name;
    }
    // Well above the 60 files made here, so none is removed for being too old and any change in
    // the list would come from the new backup.
    m_app->backups = 100;
    m_app->setModifiedState(true);
    QVERIFY(m_app->saveProject());
    QStringList after = folderEntries();
    after.removeOne(QStringLiteral("show.tsn"));
    // The names were made in order of time, which is not name order if the minute crosses the end
    // of daylight saving time. Sorting brings them into the order that folderEntries() uses.
    std::sort(taken.begin(), taken.end());
    QCOMPARE(after, taken);
    for (const QString &name : taken)
        QCOMPARE(readAll(path(name)), QByteArray("older"));
}

void tst_StrellApp::killedSavesKeepEveryBackup_data()
{
    // A regular expression and not a plain name, because a backup's name holds the time of the
    // save and cannot be known when the table is built.
    QTest::addColumn<QString>("killedName");
    QTest::addColumn<bool>("atRename");
    // A fault (SIGSEGV) that the crash client takes, instead of SIGKILL.
    QTest::addColumn<bool>("crashed");
    const QString file = QStringLiteral("^show\\.tsn$");
    const QString backup = datedBackup(QStringLiteral("show")).pattern();
    QTest::newRow("killed at the file's final rename") << file << true << false;
    QTest::newRow("killed while writing the file") << file << false << false;
    QTest::newRow("killed while writing the backup") << backup << false << false;
    QTest::newRow("killed at the backup's final rename") << backup << true << false;
    QTest::newRow("crashed at the file's final rename") << file << true << true;
}

// Saves killed anywhere: every backup there was stays as it was, the file too, and the next save
// that finishes keeps as many of the newest as it should. A crash there leaves a dump too.
void tst_StrellApp::killedSavesKeepEveryBackup()
{
    QFETCH(QString, killedName);
    QFETCH(bool, atRename);
    QFETCH(bool, crashed);
    const QString pattern = killedName;
    // The crash client's private folder: no monitor, so its handler writes the dump itself.
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString noMonitor = runtime.filePath(QStringLiteral("no-monitor"));
    QVERIFY(QDir().mkpath(noMonitor));
    // The child sets XDG_RUNTIME_DIR to the temporary folder, and the dumps are then expected
    // below it.
    const QString dumps = runtime.filePath(QStringLiteral("velmora/crash-dumps"));
    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    const QStringList older{QStringLiteral("show_bak_2020-01-01_00-00-00.tsn"),
                            QStringLiteral("show_bak_2020-01-02_00-00-00.tsn"),
                            QStringLiteral("show_bak_2020-01-03_00-00-00.tsn")};
    for (const QString &name : older)
        writeBytes(path(name), name.toUtf8());
    const QByteArray before = readAll(file);
    // Three old backups exist and two are to be kept, so a save that removed one before it was
    // finished would show as a missing file after the kill.
    m_app->backups = 2;
    // Several rounds, so that the second and third save start in a folder where a killed one has
    // already left its traces.
    for (int i = 0; i < 3; ++i) {
        m_app->setModifiedState(true);
        // The fork shares the files but not the memory: the pattern, the hook and the crash client
        // exist in the child alone, and the parent's location is untouched by what happens there.
        const int status = ForkedChild::status([this, atRename, crashed, &pattern, &runtime, &noMonitor] {
            killedFile.setPattern(pattern);
            // Declared outside the if so that the client, once built, lives until the save has
            // raised the signal.
            std::optional<Platform::CrashClient> client;
            if (crashed) {
                // Set in the child, so the environment of the test program itself stays as it was.
                qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
                Platform::CrashClientSettings settings;
                settings.monitorFolder = noMonitor;
                settings.monitorExecutable = QStringLiteral("velmora_monitor");
                settings.serviceName = QStringLiteral("StrellAppTest");
                client.emplace(settings);
            }
            SafeSaveFile::setTestHook(crashed ? crashAtRename : atRename ? killAtRename : killWhileWriting);
            m_app->saveProject();
        });
        // The crash handler writes its dump and the signal still ends the process, so the status
        // names SIGSEGV and not an exit code.
        if (crashed)
            QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV, qPrintable(QString::number(status)));
        else
            QVERIFY2(killed(status), qPrintable(QString::number(status)));
        QCOMPARE(readAll(file), before);
        for (const QString &name : older)
            QCOMPARE(readAll(path(name)), name.toUtf8());
        // A killed save may already have made its dated backup. That is allowed if it is a whole
        // copy of the file; a partial one under a backup's name would fail here.
        for (const QString &name : folderEntries().filter(datedBackup(QStringLiteral("show"))))
            QVERIFY2(older.contains(name) || readAll(path(name)) == before, qPrintable(name));
        // The crash's dump: an ELF core file.
        const QStringList found = QDir(dumps).entryList({QStringLiteral("*.dmp")}, QDir::Files);
        // Crash rows add one dump in each round, so 1, 2 and then 3 are found. SIGKILL gives a
        // handler no chance to run and leaves none.
        QCOMPARE(found.size(), crashed ? i + 1 : 0);
        for (const QString &name : found) {
            // left() returns fewer bytes when the dump is shorter than the header, so the size is
            // checked before the cast below reads from it.
            const QByteArray header = readAll(dumps + QLatin1Char('/') + name).left(int(sizeof(Elf64_Ehdr)));
            QVERIFY2(header.size() == int(sizeof(Elf64_Ehdr)) && header.startsWith(ELFMAG), qPrintable(name));
            QCOMPARE(reinterpret_cast<const Elf64_Ehdr *>(header.constData())->e_type, Elf64_Half(ET_CORE));
        }
    }

    // This save runs in the parent without a hook. It has to finish in spite of the leftovers and
    // bring the backups down to two.
    QVERIFY(m_app->saveProject());
    QStringList backups = folderEntries().filter(datedBackup(QStringLiteral("show")));
    QCOMPARE(backups.size(), 2);
    std::sort(backups.begin(), backups.end());
    // The newest is the file as the killed saves found it; the one before, the newest older one
    // or what a killed save made in an earlier second.
    QCOMPARE(readAll(path(backups.last())), before);
    QVERIFY(backups.first() == older.last() || readAll(path(backups.first())) == before);
    // The file and its two backups: 1 + 2 = 3. Hidden names are counted here, so a temporary left
    // by one of the killed saves would make it 4.
    QCOMPARE(allEntries().size(), 3);
}

// A backup is a file of its own: what a killed save left beside the file it copied does not
// change when that file's mode or bytes change in place.
void tst_StrellApp::backupsAreFilesOfTheirOwn()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QByteArray before = readAll(file);
    m_app->backups = 2;
    m_app->setModifiedState(true);
    // The backup is written before the file itself. Killing the save at the rename of show.tsn
    // therefore leaves a finished backup beside a file that still has its old bytes.
    const int status = ForkedChild::status([this] {
        SafeSaveFile::setTestHook(killAtRename);
        m_app->saveProject();
    });
    QVERIFY2(killed(status), qPrintable(QString::number(status)));
    const QStringList backups = folderEntries().filter(datedBackup(QStringLiteral("show")));
    QCOMPARE(backups.size(), 1);
    const QString backup = path(backups.first());
    QCOMPARE(readAll(backup), before);

    QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    {
        QFile inPlace(file);
        // ReadWrite does not truncate, so the 7 bytes go over the beginning of the same file on
        // disk. If the backup were a hard link to it, its contents would change as well.
        QVERIFY(inPlace.open(QIODevice::ReadWrite));
        QCOMPARE(inPlace.write("changed"), qint64(7));
    }
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &info), 0);
    // 07777 keeps the permission bits and drops the file type, which st_mode also holds.
    QCOMPARE(int(info.st_mode & 07777), 0600);
    // A link count of 1 shows directly that the backup does not share its data with show.tsn.
    QCOMPARE(int(info.st_nlink), 1);
    QCOMPARE(readAll(backup), before);
}

void tst_StrellApp::locationFilesAreTheOwnersOnly_data()
{
    QTest::addColumn<QString>("save");
    // The mode given to show.tsn before the save under test, in octal; -1 leaves it as the first
    // save made it.
    QTest::addColumn<int>("mode");
    QTest::newRow("first save") << QStringLiteral("first") << -1;
    QTest::newRow("Save As New") << QStringLiteral("as new") << -1;
    QTest::newRow("Save As New of a 0644 file") << QStringLiteral("as new") << 0644;
    QTest::newRow("Save with a backup of a 0600 file") << QStringLiteral("backup") << 0600;
    QTest::newRow("Save with a backup of a 0640 file") << QStringLiteral("backup") << 0640;
    QTest::newRow("Save with a backup of a 0644 file") << QStringLiteral("backup") << 0644;
}

// Under the usual umask a location, its backup and the temporary of its save are readable by
// their owner only, and a file the umask or the user left open to others is narrowed to that.
void tst_StrellApp::locationFilesAreTheOwnersOnly()
{
    QFETCH(QString, save);
    QFETCH(int, mode);
    // With this mask a file created with mode 0666 comes out as 0644, readable by others. A mode
    // of 0600 must therefore come from the save itself and not from the mask.
    const mode_t previousMask = ::umask(022);
    // The mask and the hook belong to the whole process and a failing check can leave the function
    // at any point, so the guard puts both back for the tests that follow.
    const auto restore = qScopeGuard([previousMask] {
        ::umask(previousMask);
        SafeSaveFile::setTestHook(nullptr);
    });
    // The hook captures nothing, so what it needs and what it collects is static. Statics keep
    // their values from one row to the next, hence the fresh start below.
    static QStringList temporaryModes;
    static QString watched;
    temporaryModes.clear();
    // Made absolute because the hook compares it with the absolute folder of each target.
    watched = QFileInfo(m_dir.path()).absoluteFilePath();
    SafeSaveFile::setTestHook([](SafeSaveFile::TestPoint point, const QString &target) {
        const QFileInfo info(target);
        if (point != SafeSaveFile::TestPoint::Rename || info.absolutePath() != watched)
            return;
        // The rename step is a good moment to look: the temporary is written in full and has a
        // name in the folder, also when the save began with an unnamed one.
        const QDir folder = info.absoluteDir();
        for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
            struct stat made;
            // Either a temporary of the target itself or one for a backup. The latter is named
            // after show.tsn, while the target reported for it is the dated name.
            if ((SafeSaveFile::isTemporaryName(name, info.fileName())
                 || SafeSaveFile::isTemporaryName(name, QStringLiteral("show.tsn"), QStringLiteral("backup")))
                && ::stat(QFile::encodeName(folder.filePath(name)).constData(), &made) == 0)
                temporaryModes << QStringLiteral("%1 %2").arg(name).arg(made.st_mode & 07777, 0, 8);
        }
    });
    // Gives -1 when the file cannot be examined, which never equals 0600, so a missing file fails
    // the comparison too.
    auto modeOf = [](const QString &file) {
        struct stat info;
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };

    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    QCOMPARE(modeOf(file), 0600);
    // Set after the first save, so the save under test meets a file that is wider open than the
    // one it would have made.
    if (mode >= 0)
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), mode_t(mode)), 0);
    // The hook was already active during saveNewLocation() and has recorded that save's temporary.
    // From here on the list belongs to the save under test.
    temporaryModes.clear();
    QString written = file;
    if (save == QLatin1String("as new")) {
        written = path(QStringLiteral("copy.tsn"));
        m_chooser->answers << QStringList{written};
        m_app->saveProjectAsNew();
        QCOMPARE(m_app->filePath(), written);
    } else if (save == QLatin1String("backup")) {
        m_app->backups = 1;
        m_app->setModifiedState(true);
        QVERIFY(m_app->saveProject());
        const QStringList backups = folderEntries().filter(datedBackup(QStringLiteral("show")));
        QCOMPARE(backups.size(), 1);
        QCOMPARE(modeOf(path(backups.first())), 0600);
    }
    QCOMPARE(modeOf(written), 0600);
    // The first row saves nothing more after the list was cleared, so an empty list is right
    // there. In the other rows an empty list would let the loop below pass without checking
    // anything.
    QVERIFY(save == QLatin1String("first") || !temporaryModes.isEmpty());
    for (const QString &temporary : qAsConst(temporaryModes))
        QVERIFY2(temporary.endsWith(QLatin1String(" 600")), qPrintable(temporary));
    // One entry comes from the rename of the backup and one from that of the file. The backup's
    // temporary has been renamed by the time of the second look, so it is not counted twice.
    if (save == QLatin1String("backup"))
        QCOMPARE(temporaryModes.size(), 2);
}

void tst_StrellApp::killedSaveLeavesNothingTheNextSaveKeeps_data()
{
    // Whether the save may write into a file that has no name until the rename step. Without it,
    // the temporary has its name while it is being written.
    QTest::addColumn<bool>("unnamedTemporary");
    QTest::addColumn<bool>("atRename");
    QTest::addColumn<bool>("thenOpen");
    // Two kinds of temporary, two moments for the kill and two ways to go on make 8 rows.
    for (const bool thenOpen : {false, true}) {
        const char *then = thenOpen ? ", then opened" : ", then saved";
        QTest::addRow("unnamed temporary, killed at the final rename%s", then) << true << true << thenOpen;
        QTest::addRow("unnamed temporary, killed while writing%s", then) << true << false << thenOpen;
        QTest::addRow("no unnamed temporaries, killed at the final rename%s", then) << false << true << thenOpen;
        QTest::addRow("no unnamed temporaries, killed while writing%s", then) << false << false << thenOpen;
    }
}

// A save killed anywhere leaves at most its one temporary name, which the next save or open of
// the location removes; names that only look like it are never touched.
void tst_StrellApp::killedSaveLeavesNothingTheNextSaveKeeps()
{
    QFETCH(bool, unnamedTemporary);
    QFETCH(bool, atRename);
    QFETCH(bool, thenOpen);

    // Set before the fork, so the child's save follows it too. The setting is process-wide, and
    // the guard turns it back on however the test ends.
    SafeSaveFile::setUnnamedTemporaryAllowed(unnamedTemporary);
    const auto restore = qScopeGuard([] { SafeSaveFile::setUnnamedTemporaryAllowed(true); });
    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    // A real temporary of this file is a dot, show.tsn, another dot, 12 letters or digits and
    // .saving. Each of these names breaks that form somewhere: no leading dot, no random part,
    // something after the end, 11 characters instead of 12, or another file's name.
    const QStringList lookalikes{QStringLiteral("show.tsn.AbC123"), QStringLiteral("show.tsn.saving"),
                                 QStringLiteral(".show.tsn.saving~"), QStringLiteral(".other.tsn.saving"),
                                 QStringLiteral(".show.tsn.backup.old"), QStringLiteral(".show.tsn.AbC123dEf45.saving"),
                                 QStringLiteral(".other.tsn.AbC123dEf456.saving")};
    for (const QString &name : lookalikes)
        writeBytes(path(name), name.toUtf8());
    const QStringList entriesBefore = allEntries();
    const QByteArray before = readAll(file);
    // The extra user makes the next finished save write other bytes. Without it, the last
    // comparison with the old contents could not tell a save from none.
    commitNewUser(m_app->project()->databaseId());
    m_app->setModifiedState(true);

    const int status = ForkedChild::status([this, atRename] {
        SafeSaveFile::setTestHook(atRename ? killAtRename : killWhileWriting);
        m_app->saveProject();
    });
    QVERIFY2(killed(status), qPrintable(QString::number(status)));
    QCOMPARE(readAll(file), before);
    QStringList left = allEntries();
    const QStringList temporaries = left.filter(QRegularExpression(QStringLiteral("^\\.show\\.tsn\\.[A-Za-z0-9]{12}\\.saving$")));
    // An unnamed file vanishes with the process that wrote it, so a kill during the writing leaves
    // 0 temporaries. At the rename it has a name already, and a named one is there from the start,
    // so the other three cases leave 1.
    QCOMPARE(temporaries.size(), unnamedTemporary && !atRename ? 0 : 1);
    for (const QString &name : temporaries)
        left.removeOne(name);
    QCOMPARE(left, entriesBefore);

    if (thenOpen) {
        // The change is given up: only the file on disk is opened again.
        m_app->setModifiedState(false);
        QVERIFY(m_app->closeProjectAction());
        QVERIFY(m_app->openProject(file, nullptr, nullptr));
        QCOMPARE(allEntries(), entriesBefore);
        QCOMPARE(readAll(file), before);
    } else {
        QVERIFY(m_app->saveProject());
        QCOMPARE(allEntries(), entriesBefore);
        QVERIFY(readAll(file) != before);
    }
    for (const QString &name : lookalikes)
        QCOMPARE(readAll(path(name)), name.toUtf8());
}

void tst_StrellApp::failedSaveSaysSoOnce_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<bool>("asNew");
    // The system's error code for the failure, which the message has to show together with its
    // text.
    QTest::addColumn<int>("error");
    for (const bool asNew : {false, true}) {
        const char *prefix = asNew ? "Save As New, " : "Save, ";
        QTest::addRow("%sfile size limit", prefix) << QStringLiteral("limit") << asNew << int(EFBIG);
        QTest::addRow("%sread-only folder", prefix) << QStringLiteral("readOnly") << asNew << int(EACCES);
        QTest::addRow("%sfolder in place of the file", prefix) << QStringLiteral("folder") << asNew << int(EISDIR);
    }
}

// Each failed save shows one message that names the file and the system's own reason; the file
// stays as it was, nothing new is left beside it, and the location stays modified.
void tst_StrellApp::failedSaveSaysSoOnce()
{
    QFETCH(QString, failure);
    QFETCH(bool, asNew);
    QFETCH(int, error);
    if (failure == QLatin1String("readOnly"))
        STRELL_REQUIRE_UNPRIVILEGED();

    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    // target is what the save writes to and what the message has to name. file is the location's
    // own, which must come through unchanged whether or not the two are the same.
    const QString target = asNew ? path(QStringLiteral("copy.tsn")) : file;
    m_app->backups = 2;
    QVERIFY(m_app->saveProject());
    commitNewUser(m_app->project()->databaseId());
    m_app->setModifiedState(true);
    // A plain Save needs its file removed first, as a folder cannot take a name that is in use;
    // for Save As New the name is still free. The file inside lets the test see that the folder
    // was not emptied or replaced.
    if (failure == QLatin1String("folder")) {
        if (!asNew)
            QVERIFY(QFile::remove(file));
        QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
        writeBytes(target + QStringLiteral("/inside/keep"), "keep");
    }
    const QByteArray before = readAll(file);
    const QStringList entriesBefore = allEntries();
    if (asNew) {
        m_chooser->answers << QStringList{target};
        m_prompt->answers << true; // replace what is there
    }

    struct rlimit previousLimit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &previousLimit), 0);
    // By default SIGXFSZ ends a process that writes past its file size limit. When it is ignored
    // the write returns EFBIG instead, which is the error this row expects to read in the message.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    QString bulk;
    if (failure == QLatin1String("limit")) {
        // Bytes that do not compress make the packed file larger than the limit, and the limit
        // larger than any file the database writes.
        m_app->beforeSave = [&bulk, previousLimit](ArchiveProject *project) {
            // The file goes into the database's own folder, so the save packs it along with the
            // rest. The variable also records that the hook ran.
            bulk = project->folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName()
                   + QStringLiteral("/bulk.bin");
            // 256 KiB of random bytes against a limit of 128 KiB. The limit is lowered after this
            // write, which would not fit under it either.
            writeBytes(bulk, FileTest::randomBytes(256 * 1024, 12345));
            struct rlimit limit = previousLimit;
            // Lowers the soft limit and leaves the hard one, so the process can raise it again
            // afterwards without special rights.
            limit.rlim_cur = 128 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
    } else if (failure == QLatin1String("readOnly")) {
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0555), 0);
    }
    if (asNew)
        m_app->saveProjectAsNew();
    else
        QVERIFY(!m_app->saveProject());
    ::setrlimit(RLIMIT_FSIZE, &previousLimit);
    std::signal(SIGXFSZ, previousSignal);
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
    if (!bulk.isEmpty())
        QFile::remove(bulk);
    // bulk is filled by the hook alone, so this shows that the limit was set in its own row and in
    // no other.
    QCOMPARE(bulk.isEmpty(), failure != QLatin1String("limit"));

    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.at(0).title, QStringLiteral("Failed to save project"));
    QCOMPARE(m_prompt->shown.at(0).text, QStringLiteral("There was an error when saving the project."));
    // The path shown is the one the user chose, not the temporary that the save was writing to.
    // The system's reason stands on a second line.
    QCOMPARE(m_prompt->shown.at(0).informativeText, target + QLatin1Char('\n') + systemReason(error));
    QCOMPARE(readAll(file), before);
    QCOMPARE(allEntries(), entriesBefore);
    if (failure == QLatin1String("folder"))
        QCOMPARE(readAll(target + QStringLiteral("/inside/keep")), QByteArray("keep"));
    QCOMPARE(m_app->filePath(), file);
    QVERIFY(m_app->project()->isModified());
    QVERIFY(StrellApp::saveAction()->isEnabled());
}

void tst_StrellApp::openFailures_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informativeText");

    // A marker, not the contents of a file: openFailures() saves a real location for the row that
    // uses it.
    const QByteArray valid = QByteArrayLiteral("valid");
    // The header is right except for its version; 1 already counts as too new.
    QTest::newRow("header version 1") << showHeader(showProjectMagic, 1) << QStringLiteral("Open project")
                                      << QStringLiteral("Failed to open the project: %1")
                                      << QStringLiteral("File format is too new");
    QTest::newRow("another magic") << showHeader(0x4b756c64, 0) << QStringLiteral("Open project")
                                   << QStringLiteral("Failed to open the project: %1")
                                   << QStringLiteral("Unrecognised file format");
    // The size is given because the constructor that takes only a pointer would stop at the zero
    // byte and leave 4. Five bytes are also too few for the magic and the version, which take 6.
    QTest::newRow("5 bytes") << QByteArray("Suld\0", 5) << QStringLiteral("Open project")
                             << QStringLiteral("Failed to open the project: %1") << QString();
    QTest::newRow("newer database version")
        << valid << QStringLiteral("Cannot open the project")
        << QStringLiteral("The project %1 was saved in a newer version of "
                          "tst_strellapp.")
        << QStringLiteral("You must use version %1 or later to open it.").arg(SoftwareVersion::current().toString());
}

// Opens a file that cannot be used while another location is open with unsaved changes. That
// location has to stay exactly as it is: uuid, database, working folder, modified flag and
// actions.
void tst_StrellApp::openFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, informativeText);

    const QString bad = path(QStringLiteral("bad.tsn"));
    if (content == "valid") {
        saveNewLocation(QStringLiteral("bad.tsn"));
        QVERIFY(m_app->closeProjectAction());
        // The file was just saved in the current format, so accepting one version less makes it
        // too new without changing a byte of it.
        m_app->maximumVersion = Archive::currentFormatVersion - 1;
    } else {
        writeBytes(bad, content);
    }
    // Every open error names the file.
    text = text.arg(bad);
    saveNewLocation(QStringLiteral("show.tsn"));
    m_app->setModifiedState(true);
    // Added by hand, so that the last check can tell whether the failed open took the file off the
    // list or left it there.
    m_app->recentFiles()->add(bad);
    const QUuid uuid = m_app->project()->uuid();
    const int databaseId = m_app->project()->databaseId();
    const QString folder = m_app->workingFolderPath();
    const QByteArray fileBefore = readAll(bad);
    m_app->calls.clear();

    QVERIFY(!m_app->openProject(bad, nullptr, m_app->progress.get()));
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.at(0).title, title);
    QCOMPARE(m_prompt->shown.at(0).text, text);
    QCOMPARE(m_prompt->shown.at(0).informativeText, informativeText);
    QCOMPARE(m_app->project()->uuid(), uuid);
    QCOMPARE(m_app->project()->databaseId(), databaseId);
    QCOMPARE(m_app->workingFolderPath(), folder);
    QVERIFY(m_app->project()->isModified());
    QCOMPARE(Archive::defaultDatabase(), databaseId);
    // A database left over from the failed load would be looked for under the id that follows the
    // open one.
    QVERIFY(!Archive::databaseExists(databaseId + 1));
    QCOMPARE(m_app->progress->stageCount(), 0);
    QCOMPARE(readAll(bad), fileBefore);
    QCOMPARE(actionStates(), QStringLiteral("111111111"));
    // Loading may log calls such as createProject(true). What must not appear is any call that
    // tells listeners the open location has changed or is closing.
    const QStringList notified = m_app->calls.filter(QRegularExpression(
        QStringLiteral("^(projectPathChanged|currentProjectChanged|modifiedChanged|projectClosing)")));
    QVERIFY2(notified.isEmpty(), qPrintable(notified.join(QLatin1Char(' '))));
    // A file that needs a newer program leaves the recent list; a damaged one stays listed.
    QCOMPARE(m_app->recentFiles()->files().contains(bad), content != "valid");
}

void tst_StrellApp::otherFormatVersionAsksForABackup_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("opened");
    // A first answer the copy cannot be written to; empty for none.
    QTest::addColumn<QString>("failingTarget");
    // Ignore goes on without a copy, Cancel gives up the whole opening. With Save the file is
    // opened once the copy has been written.
    QTest::newRow("ignore") << int(MessagePrompt::Ignore) << true << QString();
    QTest::newRow("cancel") << int(MessagePrompt::Cancel) << false << QString();
    QTest::newRow("save a backup") << int(MessagePrompt::Save) << true << QString();
    QTest::newRow("save a backup, asked again after a failed copy")
        << int(MessagePrompt::Save) << true << QStringLiteral("missing/old.bck.tsn");
}

void tst_StrellApp::otherFormatVersionAsksForABackup()
{
    QFETCH(int, answer);
    QFETCH(bool, opened);
    QFETCH(QString, failingTarget);

    const QString old = path(QStringLiteral("old.tsn"));
    saveNewLocation(QStringLiteral("old.tsn"));
    QVERIFY(m_app->closeProjectAction());
    saveNewLocation(QStringLiteral("show.tsn"));
    const int previousId = m_app->project()->databaseId();
    const QByteArray oldBytes = readAll(old);
    // A private file gets a private copy.
    QCOMPARE(::chmod(QFile::encodeName(old).constData(), 0600), 0);

    // Puts the application's format one ahead of the file's, so a file saved a moment ago counts
    // as one of another format.
    m_app->format = Archive::currentFormatVersion + 1;
    m_prompt->buttonAnswers << answer;
    const QString backup = path(QStringLiteral("old.bck.tsn"));
    // The replies are used in order: the first dialog gets the path that cannot be written, the
    // one that follows gets the good path.
    if (!failingTarget.isEmpty())
        m_chooser->answers << QStringList{path(failingTarget)};
    m_chooser->answers << QStringList{backup};
    m_app->calls.clear();
    QCOMPARE(m_app->openProject(old, nullptr, nullptr), opened);

    QCOMPARE(m_prompt->questions.size(), 1);
    QCOMPARE(m_prompt->questions.at(0).title, QStringLiteral("Save a backup"));
    // The version named is the running one, because this same program saved the file; it is the
    // format alone that differs.
    QCOMPARE(m_prompt->questions.at(0).text,
             QStringLiteral("The project %1 was last saved in an old software version (%2).")
                 .arg(old, SoftwareVersion::current().toString()));
    QCOMPARE(m_prompt->questions.at(0).informativeText,
             QStringLiteral("Do you want to save a backup of the current file before making any changes?"));
    if (opened) {
        QCOMPARE(m_app->filePath(), old);
        // Nothing was edited, and still the location counts as modified, so Save is available to
        // write it in the new format.
        QVERIFY(m_app->project()->isModified());
        QCOMPARE(actionStates(), QStringLiteral("111111111"));
        QCOMPARE(m_app->calls.last(), QStringLiteral("modifiedChanged(true)"));
    } else {
        QCOMPARE(m_app->filePath(), path(QStringLiteral("show.tsn")));
        QCOMPARE(m_app->project()->databaseId(), previousId);
        QVERIFY(!m_app->project()->isModified());
        QCOMPARE(actionStates(), QStringLiteral("110111111"));
        // Matches any logged call with Changed in its name, so a cancelled opening may not
        // announce a path, a database or a modified state.
        QVERIFY(m_app->calls.filter(QStringLiteral("Changed")).isEmpty());
    }
    if (answer == MessagePrompt::Save) {
        QCOMPARE(m_chooser->shown.size(), failingTarget.isEmpty() ? 1 : 2);
        // The dialog that comes after a failed copy suggests the same name as the first one, with
        // the version in it.
        for (const ScriptedFileChooser::Shown &shown : qAsConst(m_chooser->shown))
            QCOMPARE(QFileInfo(shown.startPath).fileName(),
                     QStringLiteral("old.bck_%1.tsn").arg(SoftwareVersion::current().toString()));
        QCOMPARE(readAll(backup), oldBytes);
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(backup).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), 0600);
        // The copy may not create the missing folder in order to succeed; it has to ask for
        // another place.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
    } else {
        QVERIFY(m_chooser->shown.isEmpty());
        QVERIFY(!QFileInfo::exists(backup));
    }
    // Opening alone never writes to the file, whichever answer was given. The new format reaches
    // it with a save.
    QCOMPARE(readAll(old), oldBytes);
}

// newProject() creates and validates the new location before it lets go of the open one. When
// validation fails, the old location is therefore still open, with its database as the default and
// its file on the recent list.
void tst_StrellApp::failedValidationChangesNothing()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    const QString file = path(QStringLiteral("show.tsn"));
    const int databaseId = m_app->project()->databaseId();
    m_app->validation = 1;
    m_app->calls.clear();
    QVERIFY(!m_app->newProject());
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.at(0).title, QStringLiteral("New project"));
    QCOMPARE(m_prompt->shown.at(0).text, QStringLiteral("There was an error detected while validating the project."));
    QCOMPARE(m_prompt->shown.at(0).informativeText, QStringLiteral("invalid"));
    QCOMPARE(m_app->project()->databaseId(), databaseId);
    QCOMPARE(Archive::defaultDatabase(), databaseId);
    QCOMPARE(m_app->filePath(), file);
    QVERIFY(m_app->recentFiles()->files().contains(file));
}

void tst_StrellApp::failedActivationLeavesNoLocation_data()
{
    QTest::addColumn<bool>("withPrevious");
    QTest::addColumn<QStringList>("expectedCalls");

    // The end that both rows share: the activation gets as far as projectOpened, fails there, and
    // takes back what it had begun by closing the new location.
    const QStringList failed{QStringLiteral("updateCrashInfo(location)"), QStringLiteral("projectOpened(db)"),
                             QStringLiteral("projectClosing(db)"), QStringLiteral("updateCrashInfo()")};
    // No location before and none after: the current database did not change.
    QTest::newRow("new location")
        << false
        << QStringList{QStringLiteral("createProject(false)"), QStringLiteral("createRootObjects(db)"),
                       QStringLiteral("createDefaultContent(db)"), QStringLiteral("validateProject(db)"),
                       QStringLiteral("projectPathChanged()")}
               + failed;
    // The previous location is closed before the new one is activated, so it cannot come back
    // after the failure. Listeners were last told of its database and therefore need the -1 at the
    // end.
    QTest::newRow("file opened over a location")
        << true
        << QStringList{QStringLiteral("createProject(true)"),    QStringLiteral("createRootObjects(db)"),
                       QStringLiteral("validateProject(db)"),    QStringLiteral("projectClosing(db)"),
                       QStringLiteral("updateCrashInfo()"),      QStringLiteral("modifiedChanged(false)"),
                       QStringLiteral("projectPathChanged(a.tsn)")}
               + failed + QStringList{QStringLiteral("currentProjectChanged(-1)")};
}

// A failure this late differs from one in loading or validation: nothing stays open, not even the
// location that was there before, and no database of either may remain.
void tst_StrellApp::failedActivationLeavesNoLocation()
{
    QFETCH(bool, withPrevious);
    QFETCH(QStringList, expectedCalls);

    const QString file = path(QStringLiteral("a.tsn"));
    saveNewLocation(QStringLiteral("a.tsn"));
    if (withPrevious)
        saveNewLocation(QStringLiteral("b.tsn"));
    else
        QVERIFY(m_app->closeProjectAction());
    const int before = withPrevious ? m_app->project()->databaseId() : -1;
    m_app->failOpening = true;
    m_app->calls.clear();

    const bool opened = withPrevious ? m_app->openProject(file, nullptr, m_app->progress.get()) : m_app->newProject();
    QVERIFY(!opened);
    QCOMPARE(m_app->calls, expectedCalls);
    QCOMPARE(m_app->project(), nullptr);
    QCOMPARE(Archive::defaultDatabase(), -1);
    // Goes over the ids the test can have used, with two to spare. With a previous id of 2 it
    // looks at 1 to 4; without one, before is -1 and the loop looks at id 1 alone.
    for (int id = 1; id <= before + 2; ++id)
        QVERIFY2(!Archive::databaseExists(id), qPrintable(QString::number(id)));
    QCOMPARE(m_app->progress->stageCount(), 0);
    QCOMPARE(actionStates(), QStringLiteral("110001111"));
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.at(0).title, QStringLiteral("Error"));
    const QString error = QStringLiteral("An error occurred while opening the project.");
    // The message names the file when there is one; a new location has no path to show.
    QCOMPARE(m_prompt->shown.at(0).text, withPrevious ? error + QLatin1Char('\n') + file : error);
}

void tst_StrellApp::errorBoxNamesInvalidIds_data()
{
    QTest::addColumn<int>("database");
    QTest::addColumn<int>("array");
    QTest::addColumn<int>("object");
    QTest::addColumn<QString>("ids");
    // An id of -1 is written as INVALID, for each of the three by itself.
    QTest::newRow("none") << -1 << -1 << -1 << QStringLiteral("Database INVALID Array INVALID Object INVALID");
    QTest::newRow("database only") << 2 << -1 << -1 << QStringLiteral("Database 2 Array INVALID Object INVALID");
    QTest::newRow("all") << 2 << 11 << 7 << QStringLiteral("Database 2 Array 11 Object 7");
}

void tst_StrellApp::errorBoxNamesInvalidIds()
{
    QFETCH(int, database);
    QFETCH(int, array);
    QFETCH(int, object);
    QFETCH(QString, ids);
    // The exception takes object, array and database, which is the reverse of the order in the
    // message and in the table's columns. Mixing them up would still compile, as all three are
    // int.
    m_app->showArchiveError(QStringLiteral("Title"), QStringLiteral("Text"),
                            Archive::archive_exception(16, object, array, database));
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.at(0).title, QStringLiteral("Title"));
    QCOMPARE(m_prompt->shown.at(0).text, QStringLiteral("Text"));
    QCOMPARE(m_prompt->shown.at(0).informativeText, Archive::errorText(16) + QLatin1Char('\n') + ids);
}

void tst_StrellApp::globalActions_data()
{
    // The position in the list that globalActions() builds, in the same order as the digits of
    // actionStates().
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    // The role decides where macOS puts a menu entry. NoRole keeps an entry in its own menu; the
    // other roles let Qt move Exit, Preferences and About to the application menu.
    QTest::addColumn<int>("role");
    QTest::newRow("new") << 0 << QStringLiteral("New Project...") << QKeySequence(QKeySequence::New)
                         << int(QAction::NoRole);
    QTest::newRow("open") << 1 << QStringLiteral("Open Project...") << QKeySequence(QKeySequence::Open)
                          << int(QAction::NoRole);
    QTest::newRow("save") << 2 << QStringLiteral("Save Project") << QKeySequence(QKeySequence::Save)
                          << int(QAction::NoRole);
    QTest::newRow("save as new") << 3 << QStringLiteral("Save Project As New...")
                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << int(QAction::NoRole);
    QTest::newRow("close") << 4 << QStringLiteral("Close Project") << QKeySequence(QKeySequence::Close)
                           << int(QAction::NoRole);
    QTest::newRow("exit") << 5 << QStringLiteral("Exit") << QKeySequence(QKeySequence::Quit)
                          << int(QAction::QuitRole);
    QTest::newRow("preferences") << 6 << QStringLiteral("Preferences...")
                                 << QKeySequence(QKeySequence::Preferences) << int(QAction::PreferencesRole);
    QTest::newRow("about") << 7 << QStringLiteral("About") << QKeySequence() << int(QAction::AboutRole);
    QTest::newRow("help") << 8 << QStringLiteral("Help") << QKeySequence(QKeySequence::HelpContents)
                          << int(QAction::NoRole);
}

void tst_StrellApp::globalActions()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(int, role);

    const QList<QAction *> all{StrellApp::newAction(),     StrellApp::openAction(),        StrellApp::saveAction(),
                               StrellApp::saveAsAction(),  StrellApp::closeAction(),       StrellApp::exitAction(),
                               StrellApp::preferencesAction(), StrellApp::aboutAction(), StrellApp::helpAction()};
    QAction *action = all.at(index);
    // The actions are children of the application object, which deletes them when it goes.
    QCOMPARE(action->parent(), m_app);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(int(action->menuRole()), role);
    // The tool tip names the shortcut after three blanks, where there is one; About keeps Qt's own.
    const QString keys = shortcut.toString(QKeySequence::NativeText);
    QCOMPARE(action->toolTip(), keys.isEmpty() ? text : text + QStringLiteral("   ") + keys);
}

void tst_StrellApp::helpFilePath_data()
{
    QTest::addColumn<bool>("beside");
    QTest::addColumn<bool>("above");
    // The part between the program's folder and the file name. An empty text means that no file is
    // found and an empty path is returned.
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program") << true << false << QStringLiteral("/");
    QTest::newRow("one folder up") << false << true << QStringLiteral("/../");
    QTest::newRow("beside wins") << true << true << QStringLiteral("/");
    QTest::newRow("neither") << false << false << QString();
}

void tst_StrellApp::helpFilePath()
{
    QFETCH(bool, beside);
    QFETCH(bool, above);
    QFETCH(QString, found);

    // A name of its own, removed again, so that nothing of the build folders is touched.
    const QString relative = QStringLiteral("help-%1/Default.htm").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString folder = QCoreApplication::applicationDirPath();
    QStringList made;
    // An empty text stands for a place that this row does not use, so between none and two folders
    // are made.
    for (const QString &base : {beside ? folder + QStringLiteral("/") : QString(),
                                above ? folder + QStringLiteral("/../") : QString()}) {
        if (base.isEmpty())
            continue;
        const QString file = base + relative;
        made << QFileInfo(file).absolutePath();
        QVERIFY(QDir().mkpath(made.last()));
        writeBytes(file, "help");
    }
    const auto removeMade = qScopeGuard([&made] {
        for (const QString &path : made)
            QDir(path).removeRecursively();
    });
    // The path is returned as it was put together, with "/../" still in it and not resolved. Where
    // no file exists the result is empty, not a path that leads nowhere.
    QCOMPARE(StrellApp::helpFilePath(relative), found.isEmpty() ? QString() : folder + found + relative);
}

void tst_StrellApp::texts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << QStringLiteral("New Project...");
    QTest::newRow("6") << 6 << QStringLiteral("tst_strellapp projects");
    // The program's name is filled in already while the place for the file is still %2.
    // QString::arg() replaces the lowest marker left, so one more call puts the path there.
    QTest::newRow("12") << 12 << QStringLiteral("The project %2 was saved in a newer version of tst_strellapp.");
    QTest::newRow("23") << 23 << QStringLiteral("The project %1 was last saved in an old software version (%2).");
    QTest::newRow("24") << 24 << QStringLiteral("Project taken over");
    QTest::newRow("25") << 25
                        << QStringLiteral("Another instance of tst_strellapp broke the lock of this project and now "
                                          "uses its file. Saving over it would undo that instance's work.");
    // 26 is one past the last text and -1 one before the first. Both have to give the question
    // marks instead of reading outside the texts.
    QTest::newRow("26") << 26 << QStringLiteral("???");
    QTest::newRow("-1") << -1 << QStringLiteral("???");
}

void tst_StrellApp::texts()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QCOMPARE(m_app->text(id), text);
}

void tst_StrellApp::fileOpenedEvent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expectedCalls");
    QTest::addColumn<int>("boxes");
    // An empty path is dropped before anything is created, so neither a call nor a message
    // results.
    QTest::newRow("empty path") << QString() << QStringList() << 0;
    // That the file is missing comes to light after a project was created for it. One message
    // appears, and -1 is announced as no location is open.
    QTest::newRow("missing file") << QStringLiteral("missing.tsn")
                                  << QStringList{QStringLiteral("createProject(true)"),
                                                 QStringLiteral("currentProjectChanged(-1)")}
                                  << 1;
}

void tst_StrellApp::fileOpenedEvent()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expectedCalls);
    QFETCH(int, boxes);
    FileOpenedEvent event(name.isEmpty() ? QString() : path(name));
    // sendEvent() runs the handler before it returns, so the results can be checked right away.
    // Its true result means that the application recognised the event.
    QVERIFY(QCoreApplication::sendEvent(m_app, &event));
    // The log is not cleared in this test, so it has to be empty when the row starts; cleanup()
    // resets the application after the row before.
    QCOMPARE(m_app->calls, expectedCalls);
    QCOMPARE(m_prompt->shown.size(), boxes);
    QCOMPARE(m_app->project(), nullptr);
    QCOMPARE(actionStates(), QStringLiteral("110001111"));
}

void tst_StrellApp::fileOpenedOverAModifiedLocation_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("openAfter");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("cancelled") << int(MessagePrompt::Cancel) << QStringLiteral("show.tsn") << true;
    QTest::newRow("discarded") << int(MessagePrompt::Discard) << QStringLiteral("other.tsn") << false;
}

// A file opened from outside takes the same way as one picked by the user: unsaved changes are
// asked about first. Cancel keeps show.tsn open with its changes, Discard replaces it by
// other.tsn.
void tst_StrellApp::fileOpenedOverAModifiedLocation()
{
    QFETCH(int, answer);
    QFETCH(QString, openAfter);
    QFETCH(bool, modifiedAfter);

    saveNewLocation(QStringLiteral("other.tsn"));
    saveNewLocation(QStringLiteral("show.tsn"));
    m_app->setModifiedState(true);
    m_prompt->buttonAnswers << answer;

    FileOpenedEvent event(path(QStringLiteral("other.tsn")));
    QVERIFY(QCoreApplication::sendEvent(m_app, &event));
    QCOMPARE(m_prompt->questions.size(), 1);
    QCOMPARE(m_prompt->questions.at(0).title, QStringLiteral("Project is modified"));
    QCOMPARE(m_app->filePath(), path(openAfter));
    QCOMPARE(m_app->project()->isModified(), modifiedAfter);
    QCOMPARE(actionStates(), modifiedAfter ? QStringLiteral("111111111") : QStringLiteral("110111111"));
    // In the discarded case the new location takes the place of the old one directly, so listeners
    // never see a moment without a database.
    QVERIFY(!m_app->calls.contains(QStringLiteral("currentProjectChanged(-1)")));
}

void tst_StrellApp::commandMarksTheLocationModified()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    QVERIFY(ArchiveCommand::afterCommandHook);
    // Called by hand in place of a finished command. The check before it keeps an empty hook from
    // being called, which would end the whole run instead of failing this test.
    ArchiveCommand::afterCommandHook(nullptr);
    QVERIFY(m_app->project()->isModified());
    QCOMPARE(m_app->calls, QStringList{QStringLiteral("modifiedChanged(true)")});
    QCOMPARE(actionStates(), QStringLiteral("111111111"));
}

void tst_StrellApp::editFromAWorkerReachesTheGuiThreadOnce()
{
    saveNewLocation(QStringLiteral("show.tsn"));
    const int databaseId = m_app->project()->databaseId();
    // The id is captured by value, so the worker does not reach into this object or the project
    // while the edit runs.
    std::thread worker([databaseId] { commitNewUser(databaseId); });
    // After this the edit is complete, and the event loop of this thread has not run since. What
    // the edit reported can only be waiting in the queue.
    worker.join();
    // Still 0: if the worker had called the application directly, the count would already be 1
    // here.
    QCOMPARE(m_app->edits, 0);
    // Runs the event loop until the count is reached, for at most 10 seconds, which leaves room
    // for a slow machine and costs nothing when the notice comes at once.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->edits, 1, 10000);
    // Anything still queued would arrive with the next pass of the loop.
    QCoreApplication::processEvents();
    QCOMPARE(m_app->edits, 1);
    QVERIFY(m_app->editThreadsOk);

    // An edit on the GUI thread arrives at once, and the array's listener is connected.
    commitNewUser(databaseId);
    QCOMPARE(m_app->edits, 2);
    // One change for each user added, 1 + 1 = 2. Unlike the edit count, this one may arrive
    // through the event loop, so it is waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->usersChanged, 2, 10000);
}

// Written out instead of using one of Qt's test macros, because the tests need this application
// class and a pointer to it.
int main(int argc, char **argv)
{
    // Comes before anything asks for a standard folder, so the files of a test run stay apart from
    // those of the user.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    // The name is part of texts that the tests expect, such as "tst_strellapp projects", so it is
    // set explicitly and before the application is built.
    QCoreApplication::setApplicationName(QStringLiteral("tst_strellapp"));
    TestApp app(argc, argv);
    // Declared after the application and therefore destroyed before it, so the pointer it holds is
    // valid for as long as it exists.
    tst_StrellApp test(&app);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_strellapp.moc"
