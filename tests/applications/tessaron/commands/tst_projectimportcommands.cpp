/*
 * Drives the import, delete and controller address commands through the undo stack and checks what
 * they leave behind: the projects in the show location, the projects loaded in the store, the
 * boxes shown, the events posted and the stack itself. The project files are written once by
 * initTestCase(), while init() and cleanup() give each row its own store, location, prompt and
 * file chooser. A test scripts the answers of the chooser and prompt before it pushes a command,
 * because the command consults them while it is being checked. Rows that need projects beforehand
 * get them through preImport(), which removes its own traces from the stack and the prompt. Round
 * trips compare snapshots taken before, after the push, after the undo and after the redo.
 */
#include "lx_objects/draftellayout.h"
#include "showfixture.h"

#include "commandroundtrip.h"
#include "draftelprojectfiles.h"
#include "recordingprompt.h"
#include "scriptedfilechooser.h"

#include "commands/deletedraftelprojectscommand.h"
#include "commands/importdraftelprojectscommand.h"
#include "commands/objectcreatedevent.h"
#include "commands/setcontrolleraddresscommand.h"
#include "model/controlleraddress.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/playlistbuilderinterface.h"
#include "model/project.h"
#include "model/scheduleviewstate.h"
#include "model/usagetracking.h"

#include "archive/objectaccess.h"
#include "archive/objectiterator.h"

#include <QTemporaryDir>
#include <QtTest>

#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <memory>

using DraftelProjectFiles::Contents;

namespace {

// Counts what the import asks of the playlist builder after each execution.
class CountingBuilder : public PlaylistBuilderInterface
{
public:
    // The object registers itself, so it must be constructed before the command whose requests it
    // is to count, and must outlive the last execution that is counted.
    CountingBuilder() { PlaylistBuilderInterface::setInstance(this); }
    ~CountingBuilder() override { PlaylistBuilderInterface::setInstance(nullptr); }

    int queueSize() const override { return 0; }
    void waitUntilIdle(const std::atomic_bool *) override {}
    QStringList failedOutputs(const QString &) const override { return {}; }
    void cancelAll() override { ++cancelled; }
    void removeStaleOutputs() override { ++staleRemoved; }

    int cancelled = 0;
    int staleRemoved = 0;
};

// Drops the lines that name a file by its uuid and have nothing after the trailing space, which
// are the entries without uses. The pattern is anchored at both ends, so a line with text after
// that space stays. The list is taken by value, which leaves the caller's snapshot as it was.
QStringList withoutUnusedFiles(QStringList lines)
{
    const QRegularExpression unused(QStringLiteral("^file \\{[-0-9a-f]+\\} $"));
    // remove_if only moves the kept lines to the front and returns the new end; the erase cuts off
    // what is left behind it.
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [&](const QString &line) { return unused.match(line).hasMatch(); }),
                lines.end());
    return lines;
}

// Taken away between canExecute and the push, so that taking over the preview location, the
// import's last step, fails.
void removeScheduleViewState()
{
    ShowTest::edit([] {
        const Archive::ObjectPtr<> state = Archive::findObjectInContext(
            Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
        Archive::removeObject(Vesk::ShowArray::UserInterfaceState, state, 0);
    });
}

// Dialog builds the command with a start path and lets the scripted chooser supply the files.
// Reimport hands the file list straight to the constructor, so no chooser is involved.
enum class Start { Dialog, Reimport };

// Lists the ids in iterator order. Tests rely on that order matching the order of the imported
// files, for example ids[0] being Alpha after importing a and b.
QList<qint32> projectIds()
{
    QList<qint32> ids;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Project, 0);
    while (it.next())
        ids.append(qint32(it.current()->objectId()));
    return ids;
}

Archive::ObjectPtr<Vesk::Project> storedProject(qint32 id)
{
    return Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(id), 0);
}

// The placeholder text keeps a missing view state apart from a state with an empty location name,
// which is what importRoundTrip() expects after its undo.
QString previewLocationName()
{
    const Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, 0);
    return state ? state->locationData().name : QStringLiteral("<no view state>");
}

} // namespace

// Lets addColumn and QFETCH carry a Start value. The macro has to stand at global scope, hence
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Start)

class tst_ProjectImportCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void importRoundTrip();
    void deleteRoundTrip_data();
    void deleteRoundTrip();
    void import_data();
    void import();
    void cancelledDialogShowsNothing();
    void importBeyondCapacity();
    void failedFirstImport_data();
    void failedFirstImport();
    void controllerAddressForm_data();
    void controllerAddressForm();
    void setControllerAddress_data();
    void setControllerAddress();
    void setControllerAddressRoundTrip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Takes the name without its extension: "a2" becomes a2.wq2 inside m_files. No check is made
    // that the file exists, which the row with a missing file makes use of.
    QString file(const QString &name) const { return m_files.filePath(name + QStringLiteral(".wq2")); }
    QStringList filesOf(const QStringList &names) const;
    // Imports the files through the re-import road and empties the stack again.
    void preImport(const QStringList &names);
    // The letter has to be a key of m_uuids, since the lookup with at() throws for an unknown one.
    bool loaded(const QString &letter) const;

    // Lives as long as the test object, so the files written once serve all rows. m_dir, in
    // contrast, is replaced for each row.
    QTemporaryDir m_files;
    // Project uuids by letter. The files a and a2 share the uuid of A, which makes them two
    // revisions of one project; b belongs to B and old to C.
    std::map<QString, QUuid> m_uuids;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RecordingPrompt> m_prompt;
    std::unique_ptr<ScriptedFileChooser> m_chooser;
    // The projects announced by ObjectCreatedEvent, as the shell receives them.
    QList<qint32> m_created;
};

// Installed on the application object, so it sees events whatever object they are addressed to. It
// only records and then returns the base class result, which lets delivery go on.
bool tst_ProjectImportCommands::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == ObjectCreatedEvent::eventType()) {
        // The cast relies on the type comparison just above; no other event type may reach it.
        const auto *created = static_cast<ObjectCreatedEvent *>(event);
        // Events about other arrays are ignored. The set bits are the object ids, so they are
        // appended in ascending order, and an empty set adds nothing because find_first() gives
        // npos at once.
        if (created->arrayId() == int(Vesk::ShowArray::Project))
            for (auto bit = created->objectIds().find_first(); bit != bitvector::npos;
                 bit = created->objectIds().find_next(bit))
                m_created << qint32(bit);
    }
    return QObject::eventFilter(watched, event);
}

void tst_ProjectImportCommands::initTestCase()
{
    // Has to come before anything asks for a standard path, so that the tests work in Qt's test
    // locations and not in the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_files.isValid());
    // The uuids are new in each run, so expectations must go through the letters and never through
    // a fixed uuid.
    m_uuids = {{QStringLiteral("A"), QUuid::createUuid()},
               {QStringLiteral("B"), QUuid::createUuid()},
               {QStringLiteral("C"), QUuid::createUuid()}};
    const QString scratch = m_files.filePath(QStringLiteral("scratch"));
    Contents alpha;
    alpha.name = QStringLiteral("Alpha");
    alpha.locationName = QStringLiteral("Harbour");
    Contents beta;
    beta.name = QStringLiteral("Beta");
    beta.locationName = QStringLiteral("Quay");
    // The number after the uuid is the revision. import() reads it back from the stored project,
    // so this file yields 1 and a2 yields 2.
    QVERIFY(DraftelProjectFiles::writeProject(file(QStringLiteral("a")), scratch, m_uuids["A"], 1, alpha));
    // The newer save has lost controller 3.
    Contents alpha2 = alpha;
    // Controller 3 thereby marks which save is loaded: finding it means revision 1, as
    // failedFirstImport() does after a rolled-back update.
    alpha2.controllers = {0};
    QVERIFY(DraftelProjectFiles::writeProject(file(QStringLiteral("a2")), scratch, m_uuids["A"], 2, alpha2));
    QVERIFY(DraftelProjectFiles::writeProject(file(QStringLiteral("b")), scratch, m_uuids["B"], 1, beta));
    // A header from before revisions were written.
    QVERIFY(DraftelProjectFiles::writeProject(file(QStringLiteral("old")), scratch, m_uuids["C"], 0));
    // Has no valid header, so import_data() expects the message about an unrecognised file format
    // for it and not the one about a project that is too old.
    FileTest::writeFile(file(QStringLiteral("broken")), QByteArray("not a project file at all"));
}

void tst_ProjectImportCommands::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The store is given a path below m_dir, so that folder must exist first, and cleanup()
    // removes it last.
    QVERIFY(DraftelProjectFiles::makeStoreCurrent(m_dir->filePath(QStringLiteral("sync"))));
    ShowTest::openLocation();
    m_prompt = std::make_unique<RecordingPrompt>();
    m_chooser = std::make_unique<ScriptedFileChooser>();
    // The same test object serves all rows, so ids recorded by an earlier row would otherwise
    // still be in the list.
    m_created.clear();
    QCoreApplication::instance()->installEventFilter(this);
}

// Takes things down in the reverse order of init(): the location is closed before the store is
// deleted, and the folder with the store's path goes after both.
void tst_ProjectImportCommands::cleanup()
{
    QCoreApplication::instance()->removeEventFilter(this);
    m_chooser.reset();
    m_prompt.reset();
    ShowFixture::close();
    DraftelProjectStore::instance()->deleteEntry();
    m_dir.reset();
}

// Keeps the order of the names. That matters because the preview location comes from the project
// of the first file.
QStringList tst_ProjectImportCommands::filesOf(const QStringList &names) const
{
    QStringList paths;
    for (const QString &name : names)
        paths << file(name);
    return paths;
}

void tst_ProjectImportCommands::preImport(const QStringList &names)
{
    // Rows with nothing to import beforehand pass an empty list and start from a location without
    // imported projects.
    if (names.isEmpty())
        return;
    QVERIFY(ShowTest::pushIfExecutable(new ImportDraftelProjectsCommand(filesOf(names))));
    // Leaves the stack empty, so that a test's own command ends up at index 0 and count() covers
    // only what the test pushed.
    UndoController::instance()->clear();
    // Delivers the events of this import now, so that they don't arrive in the middle of the test.
    // The ids they carry stay in m_created; importRoundTrip(), which compares that list, doesn't
    // call preImport().
    QCoreApplication::sendPostedEvents();
    // The boxes recorded so far belong to the preparation; import() compares the full list of
    // boxes and would count them as its own.
    m_prompt->shown.clear();
    m_prompt->detailed.clear();
    m_prompt->asked.clear();
}

bool tst_ProjectImportCommands::loaded(const QString &letter) const
{
    return DraftelProjectStore::instance()->projectIndex(m_uuids.at(letter)) != -1;
}

void tst_ProjectImportCommands::importRoundTrip()
{
    // Declared before the command exists, so the counters include the first execution.
    CountingBuilder builder;
    QUndoStack *stack = UndoController::instance()->stack();
    // One entry for one dialog: the chooser is expected to open once and return both files
    // together.
    m_chooser->answers = {filesOf({QStringLiteral("a"), QStringLiteral("b")})};
    QList<qint32> ids;
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack, [&] {
        auto *command = new ImportDraftelProjectsCommand(QString());
        QVERIFY(command->setsPreviewLocation());
        QVERIFY(ShowTest::pushIfExecutable(command));
        ids = projectIds();
        QCOMPARE(ids.size(), 2);
        QCOMPARE(storedProject(ids[0])->name(), QStringLiteral("Alpha"));
        QCOMPARE(storedProject(ids[1])->name(), QStringLiteral("Beta"));
        // The preview location comes from the first file's project.
        QCOMPARE(previewLocationName(), QStringLiteral("Harbour"));
        QVERIFY(loaded(QStringLiteral("A")) && loaded(QStringLiteral("B")));
        // The announcement is a posted event, so eventFilter() has recorded nothing until the
        // queue is processed.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(m_created, ids);
    });
    QVERIFY(m_prompt->shown.isEmpty() && m_prompt->detailed.isEmpty() && m_prompt->asked.isEmpty());
    // Undo keeps the files in the resource store, without uses, for the redo to open them again.
    QCOMPARE(withoutUnusedFiles(r.afterUndo.content()), r.before.content());
    QCOMPARE(r.afterRedo.content(), r.afterDo.content());
    // Without this check a command that changed nothing would pass the two comparisons above.
    QVERIFY(r.afterDo.content() != r.before.content());
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Import Project"));
    // The redo must bring the projects back under the ids of the first execution, since commands
    // and other objects may refer to them by id.
    QCOMPARE(projectIds(), ids);
    QVERIFY(loaded(QStringLiteral("A")) && loaded(QStringLiteral("B")));
    // Processes whatever the undo and redo posted. A second announcement would make m_created four
    // entries long instead of two.
    QCoreApplication::sendPostedEvents();
    // Only the first execution announces the projects.
    QCOMPARE(m_created, ids);
    // The push, the undo and the redo inside the round trip each ask the builder once, which makes
    // 3. The undo further down runs after this check and is not included.
    QCOMPARE(builder.cancelled, 3);
    QCOMPARE(builder.staleRemoved, 3);

    // The round trip ends with the redo, so the import is in force here and one undo takes it
    // back.
    stack->undo();
    QVERIFY(projectIds().isEmpty());
    QCOMPARE(previewLocationName(), QString());
    QVERIFY(!loaded(QStringLiteral("A")) && !loaded(QStringLiteral("B")));
}

// The numbers in "selected" are positions in the list of imported projects, not object ids;
// deleteRoundTrip() translates them. The text column covers the singular and plural forms.
void tst_ProjectImportCommands::deleteRoundTrip_data()
{
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("unloaded");

    QTest::newRow("one of two") << QStringList{"a", "b"} << QList<int>{1} << "Delete Project" << QStringList{"B"};
    QTest::newRow("both") << QStringList{"a", "b"} << QList<int>{0, 1} << "Delete Projects" << QStringList{"A", "B"};
}

void tst_ProjectImportCommands::deleteRoundTrip()
{
    QFETCH(QStringList, imported);
    QFETCH(QList<int>, selected);
    QFETCH(QString, text);
    QFETCH(QStringList, unloaded);

    preImport(imported);
    const QList<qint32> before = projectIds();
    QCOMPARE(before.size(), imported.size());
    // The bits stand for object ids. Position 1 of the list sets the bit of the second project's
    // id, which has to be below 200 for the bit to exist.
    bitvector selection(200);
    for (const int row : selected)
        selection.set(size_t(before[row]));

    QUndoStack *stack = UndoController::instance()->stack();
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack, [&] {
        QVERIFY(ShowTest::pushIfExecutable(new DeleteDraftelProjectsCommand(selection)));
        // Checks the first execution from within the round trip; the same loop after it checks the
        // state left by the redo.
        for (const QString &letter : unloaded)
            QVERIFY2(!loaded(letter), qPrintable(letter));
    });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(stack->text(0), text);
    QCOMPARE(projectIds().size(), before.size() - selected.size());
    for (const QString &letter : unloaded)
        QVERIFY(!loaded(letter));
    // The undo has to restore both sides: the projects under their old ids in the location and
    // their data loaded in the store.
    stack->undo();
    QCOMPARE(projectIds(), before);
    for (const QString &letter : unloaded)
        QVERIFY(loaded(letter));
}

// Each row names what is imported beforehand, what is then chosen and how the boxes are answered.
// An empty "answers" list means that the row expects no choice to be made. revisionOfA is -1 where
// project A must not be in the location.
void tst_ProjectImportCommands::import_data()
{
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Start>("start");
    QTest::addColumn<QList<bool>>("answers");
    // The one box shown: a message, a box with details ("detailed:" its text) or a question.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("detailsHold");
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<QStringList>("loadedAfter");
    QTest::addColumn<QStringList>("notLoadedAfter");
    QTest::addColumn<int>("revisionOfA");

    // Follows directly after the file's path in the details, so the rows below join the two.
    const QString tooOld = QStringLiteral(
        ":\nThe project is too old to be used with Tessaron, it must be saved in Draftel 2.5 or later\n\n");
    const QString changed =
        QStringLiteral("The project has changed since it was last imported.\n"
                       "Updating projects cannot be undone and the undo history will be cleared.");
    const QString someFailed = QStringLiteral("detailed:It wasn't possible to import some of the selected project(s).");

    QTest::newRow("one unchanged file") << QStringList{"a"} << QStringList{"a"} << Start::Dialog << QList<bool>{}
                                        << "The project is up to date." << QString() << false << QStringList{"A"}
                                        << QStringList{} << 1;
    QTest::newRow("two unchanged files") << QStringList{"a", "b"} << QStringList{"a", "b"} << Start::Dialog
                                         << QList<bool>{} << "The projects are up to date." << QString() << false
                                         << QStringList{"A", "B"} << QStringList{} << 1;
    // The two saves of A come after b, which is valid by itself. B is expected not to be loaded
    // either: the conflict stops the whole selection.
    QTest::newRow("two revisions of one project")
        << QStringList{} << QStringList{"b", "a", "a2"} << Start::Dialog << QList<bool>{}
        << "Multiple revisions of the same project have been selected.\nYou can only import one revision of a project."
        << QString() << false << QStringList{} << QStringList{"A", "B"} << -1;
    QTest::newRow("file without revision, continue")
        << QStringList{} << QStringList{"a", "old"} << Start::Dialog << QList<bool>{true} << someFailed
        << file(QStringLiteral("old")) + tooOld << true << QStringList{"A"} << QStringList{"C"} << 1;
    // Cancelling gives up the readable file too, so A is not loaded although nothing is wrong with
    // a.
    QTest::newRow("file without revision, cancel")
        << QStringList{} << QStringList{"a", "old"} << Start::Dialog << QList<bool>{false} << someFailed
        << file(QStringLiteral("old")) + tooOld << false << QStringList{} << QStringList{"A", "C"} << -1;
    // With no file left to import there is nothing to continue with, so the row scripts no answer.
    QTest::newRow("only an unreadable file")
        << QStringList{} << QStringList{"broken"} << Start::Dialog << QList<bool>{}
        << "detailed:It wasn't possible to import the selected project(s)."
        << file(QStringLiteral("broken"))
               + QStringLiteral(":\nThe project header is not valid: Unrecognised file format\n\n")
        << false << QStringList{} << QStringList{} << -1;
    // The file "missing" is never written. The expected text stops before the reason for the
    // failure, which import() allows because it only looks for the text within the details.
    QTest::newRow("a missing file")
        << QStringList{} << QStringList{"a", "missing"} << Start::Dialog << QList<bool>{true} << someFailed
        << file(QStringLiteral("missing")) + QStringLiteral(":\nFailed to open the project file: ") << true
        << QStringList{"A"} << QStringList{} << 1;
    QTest::newRow("changed project, cancel") << QStringList{"a"} << QStringList{"a2"} << Start::Dialog
                                             << QList<bool>{false} << "asked:" + changed << QString() << false
                                             << QStringList{"A"} << QStringList{} << 1;
    QTest::newRow("changed project, continue") << QStringList{"a"} << QStringList{"a2"} << Start::Dialog
                                               << QList<bool>{true} << "asked:" + changed << QString() << true
                                               << QStringList{"A"} << QStringList{} << 2;
    // This road must not ask about the changed project again: the row scripts no answer and
    // expects no box, yet revision 2 has to be in place.
    QTest::newRow("changed project from the re-import prompt")
        << QStringList{"a"} << QStringList{"a2"} << Start::Reimport << QList<bool>{} << QString() << QString() << true
        << QStringList{"A"} << QStringList{} << 2;
}

void tst_ProjectImportCommands::import()
{
    QFETCH(QStringList, imported);
    QFETCH(QStringList, files);
    QFETCH(Start, start);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, box);
    QFETCH(QString, detailsHold);
    QFETCH(bool, pushed);
    QFETCH(QStringList, loadedAfter);
    QFETCH(QStringList, notLoadedAfter);
    QFETCH(int, revisionOfA);

    preImport(imported);
    // Taken after the preparation, so a refused command is compared with the state the row starts
    // from.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    m_prompt->answers = answers;
    ImportDraftelProjectsCommand *command = nullptr;
    if (start == Start::Reimport) {
        command = new ImportDraftelProjectsCommand(filesOf(files));
    } else {
        m_chooser->answers = {filesOf(files)};
        command = new ImportDraftelProjectsCommand(QString());
    }
    QCOMPARE(ShowTest::pushIfExecutable(command), pushed);

    // Joins the three kinds of box in one list, with prefixes to tell them apart. Comparing it
    // with a single expected entry also shows that no further box appeared.
    QStringList boxes;
    for (const auto &shown : qAsConst(m_prompt->shown))
        boxes << shown.text;
    for (const auto &shown : qAsConst(m_prompt->asked))
        boxes << QStringLiteral("asked:") + shown.text;
    for (const auto &shown : qAsConst(m_prompt->detailed)) {
        boxes << QStringLiteral("detailed:") + shown.box.text;
        QVERIFY2(shown.detailedText.contains(detailsHold), qPrintable(shown.detailedText));
        QCOMPARE(shown.box.title, QStringLiteral("Import Project"));
        // With something left to import the box offers Continue, else only OK.
        QCOMPARE(shown.acceptText, box.contains(QLatin1String("some")) ? QStringLiteral("Continue") : QString());
    }
    QCOMPARE(boxes, box.isEmpty() ? QStringList() : QStringList{box});

    // Lets anything posted during the push take effect, so that the checks below see the settled
    // state.
    QCoreApplication::sendPostedEvents();
    for (const QString &letter : loadedAfter)
        QVERIFY2(loaded(letter), qPrintable(letter));
    for (const QString &letter : notLoadedAfter)
        QVERIFY2(!loaded(letter), qPrintable(letter));
    // Stays -1 when no stored project has the uuid of A, which is the value such rows expect.
    // Projects are found by uuid because their ids are not part of the row.
    qint32 revision = -1;
    for (const qint32 id : projectIds())
        if (storedProject(id)->projectUuid() == m_uuids["A"])
            revision = qint32(storedProject(id)->revision());
    QCOMPARE(revision, revisionOfA);
    // A refused command must leave no trace: the content is unchanged and nothing is on the stack,
    // which preImport() had emptied.
    if (!pushed) {
        QCOMPARE(ShowSnapshot::take().content(), before.content());
        QCOMPARE(UndoController::instance()->stack()->count(), 0);
    } else if (!imported.isEmpty()) {
        // An update cannot be undone: the stack is emptied once the push has finished.
        QCOMPARE(UndoController::instance()->stack()->count(), 0);
    }
}

void tst_ProjectImportCommands::cancelledDialogShowsNothing()
{
    // A single string is the path at which the dialog starts, not a file to import, as the check
    // of startPath shows. The chooser has no scripted answer here, which stands for a cancelled
    // dialog.
    ImportDraftelProjectsCommand command(file(QStringLiteral("a")));
    QVERIFY(!command.canExecute());
    QCOMPARE(m_chooser->shown.size(), 1);
    QCOMPARE(m_chooser->shown[0].startPath, file(QStringLiteral("a")));
    QVERIFY(m_prompt->shown.isEmpty() && m_prompt->detailed.isEmpty() && m_prompt->asked.isEmpty());
}

void tst_ProjectImportCommands::importBeyondCapacity()
{
    // One place is left for the two new projects.
    ShowTest::edit([] {
        for (int i = 0; i < 199; ++i)
            ShowTest::add(Vesk::ShowArray::Project, new Vesk::Project);
    });
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QVERIFY(!ShowTest::pushIfExecutable(
        new ImportDraftelProjectsCommand(filesOf({QStringLiteral("a"), QStringLiteral("b")}))));
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown[0].text, QStringLiteral("There is insufficient capacity to import these projects."));
    // The 199 blank projects and the two new ones would make 201. The import is refused as a
    // whole; the first file is not taken into the one free place.
    QVERIFY(!loaded(QStringLiteral("A")) && !loaded(QStringLiteral("B")));
    QCOMPARE(ShowSnapshot::take().content(), before.content());
}

void tst_ProjectImportCommands::failedFirstImport_data()
{
    QTest::addColumn<QStringList>("imported");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("loadedAfter");
    QTest::addColumn<QStringList>("notLoadedAfter");

    // New projects are unloaded again.
    QTest::newRow("new projects") << QStringList{} << QStringList{"a", "b"} << QList<bool>{} << QStringList{}
                                  << QStringList{"A", "B"};
    // The rolled-back location names the earlier save, which has controller 3.
    QTest::newRow("an update") << QStringList{"a"} << QStringList{"a2"} << QList<bool>{true} << QStringList{"A"}
                               << QStringList{};
}

// Makes an import fail that had passed its checks: canExecute() runs while the view state is still
// there, then the state is removed and the push has to roll back what it has done by then.
void tst_ProjectImportCommands::failedFirstImport()
{
    QFETCH(QStringList, imported);
    QFETCH(QStringList, files);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, loadedAfter);
    QFETCH(QStringList, notLoadedAfter);

    preImport(imported);
    const QList<qint32> projects = projectIds();
    m_chooser->answers = {filesOf(files)};
    m_prompt->answers = answers;
    // The unique_ptr owns the command until the push, so that a QVERIFY that returns early doesn't
    // leak it.
    auto command = std::make_unique<ImportDraftelProjectsCommand>(QString());
    QVERIFY(command->setsPreviewLocation());
    // Called directly and not through pushIfExecutable(), because the removal has to happen
    // between the check and the push. The scripted files and answers are used up here.
    QVERIFY(command->canExecute());
    removeScheduleViewState();
    // Taken after the removal, so that the missing view state doesn't count as a difference.
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QUndoStack *stack = UndoController::instance()->stack();
    // push() takes ownership and runs the command at once. The command must not remain on the
    // stack after its failure, hence the expected count of 0.
    stack->push(command.release());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(stack->count(), 0);
    QCOMPARE(ShowSnapshot::take().content(), before.content());
    for (const QString &letter : notLoadedAfter)
        QVERIFY2(!loaded(letter), qPrintable(letter));
    // The store holds the saves the location names, under the numbers the location keeps.
    for (const QString &letter : loadedAfter) {
        const qint32 database = DraftelProjectStore::instance()->projectIndex(m_uuids.at(letter));
        QVERIFY2(database != -1, qPrintable(letter));
        // The database number leads back to a project id that existed before the failed update, so
        // location and store still agree.
        QVERIFY(projects.contains(VeskOperations::projectForDatabase(database)));
        // Only the first save has controller 3; a2 was written with controller 0 alone. Finding it
        // shows that the earlier save was loaded again.
        QVERIFY(Archive::findObject(DraftelArray::Controller, 3, database));
    }
}

// "typed" is the raw input and "stored" the form it is brought into. Invalid rows leave "stored"
// empty, and controllerAddressForm() doesn't look at it then.
void tst_ProjectImportCommands::controllerAddressForm_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("stored");

    QTest::newRow("empty") << "" << true << "";
    QTest::newRow("IPv4") << "10.0.0.5" << true << "10.0.0.5";
    QTest::newRow("IPv4 and port") << "10.0.0.5:38009" << true << "10.0.0.5:38009";
    // A port that is too high is limited and not refused: 99999 becomes 65535. Port 0 in the next
    // row is accepted too, but dropped from the stored form.
    QTest::newRow("port above the highest") << "10.0.0.5:99999" << true << "10.0.0.5:65535";
    QTest::newRow("port 0") << "10.0.0.5:0" << true << "10.0.0.5";
    QTest::newRow("dotted host name and port") << "ctl.example.com:38008" << true << "ctl.example.com:38008";
    QTest::newRow("label starting with a hyphen") << "-ctl.example.com" << false << "";
    QTest::newRow("host name without a dot") << "controller" << false << "";
    QTest::newRow("IPv4 part above 255") << "10.0.0.256" << false << "";
    QTest::newRow("two ports") << "10.0.0.5:1:2" << false << "";
    QTest::newRow("leading space") << " 10.0.0.5" << false << "";
}

void tst_ProjectImportCommands::controllerAddressForm()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QFETCH(QString, stored);

    const std::optional<QString> form = VeskOperations::controllerAddressForm(typed);
    QCOMPARE(form.has_value(), valid);
    if (valid) {
        QCOMPARE(*form, stored);
        // The result must itself count as a stored form, so that applying the conversion and then
        // the check never rejects an address.
        QVERIFY(VeskOperations::isControllerAddressForm(stored));
        QCOMPARE(VeskOperations::isControllerAddressForm(typed), typed == stored);
    }
}

void tst_ProjectImportCommands::setControllerAddress_data()
{
    QTest::addColumn<quint32>("controller");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");

    // Controller 0 holds 10.0.0.5 beforehand.
    QTest::newRow("a free address") << 3u << "10.0.0.6" << true;
    QTest::newRow("clearing the address") << 0u << "" << true;
    QTest::newRow("a host name") << 3u << "ctl.example.com:38009" << true;
    QTest::newRow("the current address") << 0u << "10.0.0.5" << false;
    QTest::newRow("used by another controller") << 3u << "10.0.0.5" << false;
    QTest::newRow("clearing an empty address") << 3u << "" << false;
    QTest::newRow("not in the stored form") << 3u << "10.0.0.6:0" << false;
    QTest::newRow("not an address") << 3u << "10.0.0.6;reboot" << false;
}

void tst_ProjectImportCommands::setControllerAddress()
{
    QFETCH(quint32, controller);
    QFETCH(QString, address);
    QFETCH(bool, accepted);

    preImport({QStringLiteral("a")});
    // If the preparation imported nothing, value() gives -1 where an index access would be out of
    // range.
    const qint32 project = projectIds().value(0, -1);
    // Gives controller 0 the address that the rows for the current address and for one already in
    // use depend on.
    QVERIFY(ShowTest::pushIfExecutable(new SetControllerAddressCommand(project, 0, 0, QStringLiteral("10.0.0.5"))));
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    QCOMPARE(ShowTest::pushIfExecutable(new SetControllerAddressCommand(project, controller, 0, address)), accepted);
    if (!accepted) {
        QCOMPARE(ShowSnapshot::take().content(), before.content());
        return;
    }
    QCOMPARE(storedProject(project)->controllerText(controller, 0), address);
    // A new address must be registered, while clearing one must not leave an empty text
    // registered.
    QCOMPARE(VeskOperations::isAddressRegistered(address), !address.isEmpty());
}

void tst_ProjectImportCommands::setControllerAddressRoundTrip()
{
    preImport({QStringLiteral("a")});
    const qint32 project = projectIds().value(0, -1);
    // Provides an earlier address, so that the undo has a value to restore and not just an empty
    // field. This command stays on the stack at index 0, which puts the tested one at index 1.
    QVERIFY(ShowTest::pushIfExecutable(new SetControllerAddressCommand(project, 3, 0, QStringLiteral("10.0.0.5"))));
    QUndoStack *stack = UndoController::instance()->stack();
    const ShowSnapshot::RoundTrip r = ShowSnapshot::roundTrip(stack, [&] {
        QVERIFY(ShowTest::pushIfExecutable(new SetControllerAddressCommand(project, 3, 0, QStringLiteral("10.0.0.7"))));
    });
    ShowSnapshot::verifyRoundTrip(r);
    QCOMPARE(stack->text(1), QStringLiteral("Set Controller Address"));
    stack->undo();
    QCOMPARE(storedProject(project)->controllerText(3, 0), QStringLiteral("10.0.0.5"));
    QVERIFY(VeskOperations::isAddressRegistered(QStringLiteral("10.0.0.5")));
    QVERIFY(!VeskOperations::isAddressRegistered(QStringLiteral("10.0.0.7")));
}

// Supplies main(). The include after it is needed because the Q_OBJECT class is declared in a
// source file and not in a header.
QTEST_MAIN(tst_ProjectImportCommands)
#include "tst_projectimportcommands.moc"
