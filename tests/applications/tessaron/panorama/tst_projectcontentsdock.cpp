/*
 * Drives the dock of project contents against a stored show and its undo stack: adding, removing
 * and restacking contents, marking placed rows, the context menu, expansion, translation and the
 * accessible tree. init() connects two array transponders, so that a stored change of contents or
 * projects reaches the dock and updates its rows and marks. The current panorama is not wired up
 * that way; makeCurrent() hands the view state over, and a test that places content has to call it
 * first. Most checks then compare the marked rows, the enabled actions and the number of undo
 * steps.
 */
#include "panorama/accessibleprojectcontentsview.h"
#include "panorama/projectcontentsmodel.h"
#include "panorama/projectcontentswidget.h"

#include "gui_kit/accessiblefactory.h"

#include "modeltexts.h"
#include "panoramafixture.h"
#include "recordingprompt.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

using namespace ProjectContents;

namespace {

// Returns the first match in depth-first order and does not test parent itself, so the invisible
// root can be passed in. The fixture's own project comes before "Show" and has a "Pixel Matrices"
// group as well, so that text finds the fixture's group and not the one that holds "Roof".
QStandardItem *findRow(QStandardItem *parent, const QString &text)
{
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *row = parent->child(i);
        if (row->text() == text)
            return row;
        if (QStandardItem *below = findRow(row, text))
            return below;
    }
    return nullptr;
}

// The marked rows, depth first.
QStringList marked(QStandardItem *parent)
{
    QStringList out;
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *row = parent->child(i);
        if (row->data(OnPanoramaRole).toBool())
            out << row->text();
        // Descends below unmarked rows too, so a marked row whose ancestor lacks the mark still
        // appears and makes the comparison fail.
        out << marked(row);
    }
    return out;
}

// Turns the positions of the set bits, which are content ids here, into decimal strings so that a
// failed comparison prints them. An empty vector gives an empty list.
QStringList setBits(const bitvector &bits)
{
    QStringList out;
    for (auto bit = bits.find_first(); bit != bitvector::npos; bit = bits.find_next(bit))
        out << QString::number(bit);
    return out;
}

// What the next popup menu offers: each entry's text and whether it is enabled. The menu is
// closed, then its enabled entry named trigger, if any, is chosen. Polls a bounded number of
// event-loop turns, and the poll ends with the reader.
class PopupMenuReader : public QObject
{
public:
    // The reader has to be created before the event that opens the menu, because a menu run
    // modally does not return to the test until it is closed. The interval of 0 makes the timer
    // fire once per turn of the event loop, including a nested one.
    explicit PopupMenuReader(const QString &trigger = QString(), int turns = 2000) : m_trigger(trigger)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(0);
        // The lambda is mutable because it counts down its own copy of turns. With this as the
        // context object the connection ends with the reader.
        connect(timer, &QTimer::timeout, this, [this, timer, turns]() mutable {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // With the default of 2000, the first 1999 turns without a menu return here; the
            // 2000th brings the count to 0 and falls through to stop the timer.
            if (!menu && --turns > 0)
                return;
            // Stopped before the menu is touched, so the entries are collected once even if
            // closing or triggering runs further events.
            timer->stop();
            if (!menu)
                return;
            QAction *chosen = nullptr;
            for (QAction *action : menu->actions()) {
                if (action->isSeparator())
                    continue;
                entries << action->text();
                enabled << action->isEnabled();
                // A disabled entry with the wanted text is recorded but not chosen, so a test sees
                // no undo step from it.
                if (action->text() == m_trigger && action->isEnabled())
                    chosen = action;
            }
            menu->close();
            if (chosen)
                chosen->trigger();
        });
        timer->start();
    }

    // The two lists run in parallel with one element per entry that is not a separator. Both stay
    // empty if no menu appeared.
    QStringList entries;
    QList<bool> enabled;

private:
    QString m_trigger;
};

// Marks every text of the dock's own context and of the content target names.
class MarkingTranslator : public QTranslator
{
public:
    // A translator without loaded data counts as empty, and installTranslator() would then return
    // false and send no language change.
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        const bool ours = qstrcmp(context, "ProjectContentsWidget") == 0 || qstrcmp(context, "QObject") == 0;
        // A null string tells Qt that this translator has no text, so other contexts keep their
        // source text.
        return ours ? QStringLiteral("~") + QLatin1String(sourceText) : QString();
    }
};

} // namespace

class tst_ProjectContentsDock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void withoutPanoramaNothingIsAdded();
    void addPlacesAtTheOrigin();
    void placedAndUnplacedSelected();
    void refusedAddMarksNothing();
    void groupOrProjectDisablesEditing_data();
    void groupOrProjectDisablesEditing();
    void removing_data();
    void removing();
    void switchingPanoramaRemarks();
    void canvasSelectionIsNotReportedBack();
    void readOnlyDeleteRemovesNothing();
    void deleteIsTheRemoveAction_data();
    void deleteIsTheRemoveAction();
    void addSaysWhyNot_data();
    void addSaysWhyNot();
    void reimportedProjectMovesToTheEndWithItsMarks();
    void contextMenu_data();
    void contextMenu();
    void autoExpand_data();
    void autoExpand();
    void textsFollowTheLanguage();
    void readerPartsAreTheShownRows_data();
    void readerPartsAreTheShownRows();

private:
    void select(const QStringList &texts);
    void add(const QString &text);
    void makeCurrent(Archive::ObjectId panorama);
    // Searches the item model and not the filter or the view, so a row is found even while it is
    // hidden or inside a collapsed parent. It returns null if there is no such row.
    QStandardItem *row(const QString &text) { return findRow(m_dock->itemModel()->invisibleRootItem(), text); }
    QStringList markedRows() { return marked(m_dock->itemModel()->invisibleRootItem()); }
    static QList<bool> editActions(const ProjectContentsWidget &dock);

    // Declared first and so destroyed last, after the dock and the transponder that work on its
    // show.
    PanoramaFixture m_show;
    std::unique_ptr<ProjectContentsWidget> m_dock;
    std::unique_ptr<Archive::ArrayTransponder> m_projects;
    Archive::ObjectId m_panorama = 0;
    Archive::ObjectId m_project = 0;
};

void tst_ProjectContentsDock::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, which needs the types known to the meta-type
    // system. The tests read them back with value<bitvector>() and value<Archive::ObjectId>().
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
    // Done once, ahead of the first init(), so that the factory is in place before a view is asked
    // for its accessible interface.
    AccessibleFactory::install();
    AccessibleFactory::registerClass(QStringLiteral("ProjectContentsItemView"), &AccessibleProjectContentsView::create);
}

void tst_ProjectContentsDock::init()
{
    m_show.open();
    // The fixture's own project: no controllers, one pixel matrix; this one is the one shown.
    m_project = m_show.importProject(QStringLiteral("Show"), [](int db) {
        PanoramaFixture::addMatrix(db, 5, QStringLiteral("Roof"), QSize(64, 32));
        const Archive::ObjectId wall = PanoramaFixture::addController(db, 4, 1, QStringLiteral("Wall"));
        PanoramaFixture::addComposition(db, QStringLiteral("Intro"), wall, {{0, QSize(30, 40)}, {3, QSize(10, 20)}});
    });
    // Only stored here, not made current: withoutPanoramaNothingIsAdded() relies on starting
    // without a current panorama.
    m_panorama = PanoramaFixture::addPanorama(QSize(1000, 800));
    m_dock = std::make_unique<ProjectContentsWidget>();
    ProjectContentsWidget *dock = m_dock.get();
    // The dock is the context object, so the connection goes away with it, although the fixture's
    // transponder lives on until the show is closed.
    QObject::connect(m_show.contents.get(), &Archive::ArrayTransponder::arrayChanged, dock,
                     [dock](const Archive::ArrayChangeSignal &s) {
                         dock->onPanoramaContentsArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
                     });
    m_projects = std::make_unique<Archive::ArrayTransponder>(Vesk::ShowArray::Project, 0);
    QObject::connect(m_projects.get(), &Archive::ArrayTransponder::arrayChanged, dock,
                     [dock](const Archive::ArrayChangeSignal &s) {
                         dock->onProjectsArrayChange(TypedArrayChange<Vesk::Project>(s));
                     });
    // "Show" was imported before the dock and its connections existed, so no change signal brings
    // it in; this call has to read the projects already stored.
    m_dock->projectOpened();
    // A failure in init() makes Qt skip the test function, so no test runs on a tree that was not
    // filled.
    QVERIFY(row(QStringLiteral("Intro - Target 4")));
}

void tst_ProjectContentsDock::cleanup()
{
    // The receiver goes before the transponder, and both go before the show they observe.
    m_dock.reset();
    m_projects.reset();
    m_show.close();
}

void tst_ProjectContentsDock::select(const QStringList &texts)
{
    // The calls below only add to the selection, so the previous one is cleared first. An empty
    // list therefore leaves nothing selected.
    m_dock->selectionModel()->clearSelection();
    for (const QString &text : texts) {
        QStandardItem *r = row(text);
        QVERIFY2(r, qPrintable(text));
        // The selection model belongs to the filter, so the item's index has to be mapped. Each
        // step also moves the current index, which ends on the last text given.
        m_dock->selectionModel()->setCurrentIndex(m_dock->filterModel()->mapFromSource(r->index()),
                                                  QItemSelectionModel::Select);
    }
}

// Goes through the action, as a user would, so a panorama has to be current and the row unplaced.
// The row stays selected afterwards.
void tst_ProjectContentsDock::add(const QString &text)
{
    select({text});
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
    m_dock->addToPanoramaAction()->trigger();
}

void tst_ProjectContentsDock::makeCurrent(Archive::ObjectId panorama)
{
    m_show.makeCurrent(panorama);
    // init() connects nothing for view state changes, so the stored state is read back and passed
    // to the dock directly.
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    m_dock->onUiStateChange(state.get());
}

// Add, Remove, Send to Front, Send to Back.
QList<bool> tst_ProjectContentsDock::editActions(const ProjectContentsWidget &dock)
{
    // Add belongs to the dock, while the other three come from the shared set of editor actions.
    // The tests compare the whole list, so its order has to stay as it is.
    const PanoramaEditorActions &shared = panoramaEditorActions();
    return {dock.addToPanoramaAction()->isEnabled(), shared.removeFromPanorama->isEnabled(),
            shared.sendToFront->isEnabled(), shared.sendToBack->isEnabled()};
}

void tst_ProjectContentsDock::withoutPanoramaNothingIsAdded()
{
    // Stands for no current panorama.
    QCOMPARE(m_dock->currentPanorama(), -1);
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    select({QStringLiteral("Roof")});
    QVERIFY(!m_dock->addToPanoramaAction()->isEnabled());
    QVERIFY(!spy.isEmpty());
    // The cast to a signed type makes the reported id comparable with the -1 of currentPanorama().
    QCOMPARE(qint32(spy.last().at(0).value<Archive::ObjectId>()), -1);
    QVERIFY(setBits(spy.last().at(1).value<bitvector>()).isEmpty());
    // Calls the slot directly, past the disabled action: it has to check for a panorama itself and
    // leave no undo step.
    m_dock->addToPanorama();
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
}

void tst_ProjectContentsDock::addPlacesAtTheOrigin()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    QCOMPARE(PanoramaFixture::stack()->text(0), QStringLiteral("New Panorama Content"));
    // The id comes back as qint64, which leaves room for -1 as the answer for a row that is not
    // placed.
    const qint64 id = m_dock->instanceIdForRow(row(QStringLiteral("Roof")));
    QVERIFY(id >= 0);
    // The position is the origin and the size is that of the matrix, 64 by 32.
    QCOMPARE(PanoramaFixture::storedRect(Archive::ObjectId(id)), QRect(0, 0, 64, 32));
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
    // The selection has not changed since add(); the stored content alone switches Add off and
    // Remove on.
    QVERIFY(!m_dock->addToPanoramaAction()->isEnabled());
    QVERIFY(panoramaEditorActions().removeFromPanorama->isEnabled());
    // Undo takes the marks away with the content.
    PanoramaFixture::stack()->undo();
    QVERIFY(markedRows().isEmpty());
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
}

void tst_ProjectContentsDock::placedAndUnplacedSelected()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Intro - Primary"));
    const Archive::ObjectId placed = Archive::ObjectId(m_dock->instanceIdForRow(row(QStringLiteral("Intro - Primary"))));
    // A second content that belongs to no row in the tree. Without it the placed row would be in
    // front before anything was sent there.
    m_show.addContent(m_panorama, QRect(5, 5, 10, 10));
    select({QStringLiteral("Intro - Primary"), QStringLiteral("Roof")});
    // A mix of placed and unplaced rows disables all four actions, because neither adding nor
    // editing fits the whole selection.
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    const int before = PanoramaFixture::stack()->count();
    // Called directly, since the shared action is disabled. It acts on the placed row, skips
    // "Roof" and makes a single undo step.
    m_dock->sendToFront();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 1);
    // Starts at the lowest value so that negative stacking orders are compared correctly as well.
    qint32 highest = std::numeric_limits<qint32>::min();
    Archive::ObjectId front = Archive::NoObject;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next())
        if (it.current()->stackingOrder() > highest) {
            highest = it.current()->stackingOrder();
            front = it.current()->objectId();
        }
    QCOMPARE(front, placed);
    m_dock->sendToBack();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 2);
}

// The row is marked by the stored content only: a refused command leaves it unmarked.
void tst_ProjectContentsDock::refusedAddMarksNothing()
{
    // A matrix 16385 wide cannot be placed: the panorama would have to grow beyond what the
    // command accepts.
    m_show.importProject(QStringLiteral("Wide"), [](int db) {
        PanoramaFixture::addMatrix(db, 6, QStringLiteral("Banner"), QSize(16385, 32));
    });
    makeCurrent(m_panorama);
    // Has to exist before the trigger, so that the message raised during it is recorded.
    RecordingPrompt prompt;
    add(QStringLiteral("Banner"));
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].text, QStringLiteral("The new panorama dimensions are too large."));
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
    QVERIFY(markedRows().isEmpty());
    QCOMPARE(m_dock->instanceIdForRow(row(QStringLiteral("Banner"))), qint64(-1));
    // The row is still unplaced, so Add stays available after the refusal.
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
}

void tst_ProjectContentsDock::groupOrProjectDisablesEditing_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("group") << QStringLiteral("Pixel Matrices");
    // "Show" carries the mark itself once "Roof" is placed, so this case shows that a mark alone
    // does not make a row editable.
    QTest::newRow("project") << QStringLiteral("Show");
    QTest::newRow("controller") << QStringLiteral("1: Wall");
}

void tst_ProjectContentsDock::groupOrProjectDisablesEditing()
{
    QFETCH(QString, other);
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    select({QStringLiteral("Roof")});
    // "Roof" alone is placed, so Add is off and the three edits are on. This is the baseline for
    // the two selections below.
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, true, true, true}));
    select({QStringLiteral("Roof"), other});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    select({other});
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
}

void tst_ProjectContentsDock::removing_data()
{
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the only placed row")
        << QStringList{"Intro - Primary"} << QStringList();
    // The ancestors keep their marks as long as one placed row remains below them: "Intro - Target
    // 4" still holds "1: Wall", "Controllers" and "Show".
    QTest::newRow("one of two")
        << QStringList{"Intro - Primary", "Intro - Target 4"}
        << QStringList{"Show", "Controllers", "1: Wall", "Intro - Target 4"};
}

void tst_ProjectContentsDock::removing()
{
    QFETCH(QStringList, placed);
    QFETCH(QStringList, left);
    makeCurrent(m_panorama);
    for (const QString &text : placed)
        add(text);
    // add() leaves the last placed row selected, which in the second case is "Intro - Target 4",
    // so the row to remove is selected explicitly.
    select({QStringLiteral("Intro - Primary")});
    panoramaEditorActions().removeFromPanorama->trigger();
    // The newest command is the last one on the stack, at index count() - 1.
    QCOMPARE(PanoramaFixture::stack()->text(PanoramaFixture::stack()->count() - 1),
             QStringLiteral("Delete Panorama Content Instances"));
    QCOMPARE(markedRows(), left);
    QCOMPARE(m_dock->instanceIdForRow(row(QStringLiteral("Intro - Primary"))), -1);
}

void tst_ProjectContentsDock::switchingPanoramaRemarks()
{
    const Archive::ObjectId second = PanoramaFixture::addPanorama(QSize(500, 500));
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    // Created after the add, so that it records only what the switch causes.
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    makeCurrent(second);
    // The second panorama has no contents, so the marks of the first must go, and with them the
    // selection, which referred to contents of the first.
    QVERIFY(markedRows().isEmpty());
    QVERIFY(m_dock->selectionModel()->selectedRows().isEmpty());
    QVERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).value<Archive::ObjectId>(), second);
    makeCurrent(m_panorama);
    // The marks return without another add, because they are derived from the contents stored for
    // the current panorama.
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::canvasSelectionIsNotReportedBack()
{
    makeCurrent(m_panorama);
    add(QStringLiteral("Intro - Target 4"));
    add(QStringLiteral("Roof"));
    const qint64 target = m_dock->instanceIdForRow(row(QStringLiteral("Intro - Target 4")));
    // Cleared before the spy exists, as clearing is itself a change of selection that could be
    // reported.
    m_dock->selectionModel()->clearSelection();
    QSignalSpy spy(m_dock.get(), &ProjectContentsWidget::contentSelectionChanged);
    m_dock->selectContent(m_panorama, ids({Archive::ObjectId(target)}));
    // The selection came from outside, and reporting it back would send it round in a circle. The
    // rows and the actions still have to follow it, which the next checks confirm.
    QVERIFY(spy.isEmpty());
    const QModelIndexList selected = m_dock->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data().toString(), QStringLiteral("Intro - Target 4"));
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, true, true, true}));
    // A selection in the tree is reported.
    select({QStringLiteral("Roof")});
    QVERIFY(!spy.isEmpty());
    // The signal carries the ids of the placed contents as a bit vector, so exactly one bit, the
    // id of "Roof", is set.
    QCOMPARE(setBits(spy.last().at(1).value<bitvector>()),
             QStringList{QString::number(m_dock->instanceIdForRow(row(QStringLiteral("Roof"))))});
}

void tst_ProjectContentsDock::readOnlyDeleteRemovesNothing()
{
    makeCurrent(m_panorama);
    // Placed before the dock turns read-only, since adding is disabled afterwards.
    add(QStringLiteral("Roof"));
    const qint64 id = m_dock->instanceIdForRow(row(QStringLiteral("Roof")));
    m_dock->setReadOnly(true);
    m_dock->selectContent(m_panorama, ids({Archive::ObjectId(id)}));
    QCOMPARE(editActions(*m_dock), (QList<bool>{false, false, false, false}));
    const int before = PanoramaFixture::stack()->count();
    // Tries the key and then the slots directly. Each has to respect the read-only state itself,
    // as the disabled actions do not stop a direct call.
    QTest::keyClick(m_dock.get(), Qt::Key_Delete);
    m_dock->removeFromPanorama();
    m_dock->sendToFront();
    QCOMPARE(PanoramaFixture::stack()->count(), before);
    // A valid rectangle means that the content is still stored.
    QVERIFY(PanoramaFixture::storedRect(Archive::ObjectId(id)).isValid());
    QCOMPARE(markedRows(), (QStringList{"Show", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::deleteIsTheRemoveAction_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("removes");
    QTest::newRow("a placed row") << QStringList{"Roof"} << true;
    // Removing is all or nothing: one unplaced row in the selection blocks it, although "Roof"
    // could be removed by itself.
    QTest::newRow("placed and unplaced rows") << QStringList{"Roof", "Intro - Target 4"} << false;
    QTest::newRow("an unplaced row") << QStringList{"Intro - Target 4"} << false;
    QTest::newRow("a placed row and its group") << QStringList{"Roof", "Pixel Matrices"} << false;
    QTest::newRow("nothing") << QStringList() << false;
}

// Delete in the dock is its Remove action: it removes exactly when the action is enabled.
void tst_ProjectContentsDock::deleteIsTheRemoveAction()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, removes);
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    const qint64 id = m_dock->instanceIdForRow(row(QStringLiteral("Roof")));
    select(selected);
    QCOMPARE(panoramaEditorActions().removeFromPanorama->isEnabled(), removes);
    const int before = PanoramaFixture::stack()->count();
    QTest::keyClick(m_dock.get(), Qt::Key_Delete);
    // A removal is one undo step. When the action is disabled the key must not leave even an empty
    // step behind.
    QCOMPARE(PanoramaFixture::stack()->count(), before + (removes ? 1 : 0));
    QCOMPARE(PanoramaFixture::storedRect(Archive::ObjectId(id)).isValid(), !removes);
    QCOMPARE(markedRows(), removes ? QStringList() : (QStringList{"Show", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::addSaysWhyNot_data()
{
    QTest::addColumn<bool>("unloaded");
    QTest::addColumn<QString>("message");
    QTest::newRow("the project's database not loaded")
        << true << QStringLiteral("The project \"Show\" is not loaded, so its content cannot be placed.");
    QTest::newRow("the matrix gone from the project") << false << QStringLiteral("\"Roof\" is no longer in the project \"Show\".");
}

// With Add enabled, an Add that cannot place the row says why and changes nothing.
void tst_ProjectContentsDock::addSaysWhyNot()
{
    QFETCH(bool, unloaded);
    QFETCH(QString, message);
    makeCurrent(m_panorama);
    // Selected while the project is still intact, so Add is enabled. What is taken away below is
    // therefore noticed only when the action runs.
    select({QStringLiteral("Roof")});
    QVERIFY(m_dock->addToPanoramaAction()->isEnabled());
    const int database = m_show.furtherDatabases.front();
    // Read while the project is still registered, because it is needed to register it again
    // afterwards.
    const QUuid uuid = DraftelProjectStore::instance()->current()->projectUuid(database);
    if (unloaded) {
        DraftelProjectStore::instance()->forgetProject(database);
    } else {
        // Deletes matrix 5, the "Roof" of init(), in the project's own database. The row stays in
        // the tree and now refers to nothing.
        Archive::EditTransaction transaction(database);
        Archive::removeObject(DraftelArray::PixelMatrix, Archive::findObject(DraftelArray::PixelMatrix, 5, database), database);
        transaction.commit();
    }
    RecordingPrompt prompt;
    m_dock->addToPanoramaAction()->trigger();
    // Registered again before the checks, since a failing check returns at once and would leave
    // the project unregistered for cleanup().
    if (unloaded)
        DraftelProjectStore::instance()->registerProject(uuid, database);
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown[0].title, QStringLiteral("Add to Panorama"));
    QCOMPARE(prompt.shown[0].text, message);
    // Covers both cases: neither the refused Add nor the deletion of the matrix above is an undo
    // step.
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
    QVERIFY(markedRows().isEmpty());
}

void tst_ProjectContentsDock::reimportedProjectMovesToTheEndWithItsMarks()
{
    m_show.importProject(QStringLiteral("Later"), [](int db) {
        PanoramaFixture::addMatrix(db, Archive::NoObject, QStringLiteral("Door"), QSize(4, 4));
    });
    makeCurrent(m_panorama);
    add(QStringLiteral("Roof"));
    // Stays valid after the edit, because the project moves within the top level and the number of
    // rows does not change.
    const int last = m_dock->itemModel()->rowCount() - 1;
    QCOMPARE(m_dock->itemModel()->item(last)->text(), QStringLiteral("Later"));
    // Editing the stored project raises the change signal that init() connected, and the dock
    // replaces the project's rows. The marks have to be set again on the new rows, because no
    // content changes here.
    ShowTest::edit([&] {
        const Archive::ObjectPtr<Vesk::Project> project = Archive::editObject(Vesk::ShowArray::Project, m_project, 0);
        project->setName(QStringLiteral("Show 2"));
    });
    QCOMPARE(m_dock->itemModel()->item(last)->text(), QStringLiteral("Show 2"));
    QCOMPARE(markedRows(), (QStringList{"Show 2", "Pixel Matrices", "Roof"}));
}

void tst_ProjectContentsDock::contextMenu_data()
{
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QList<bool>>("enabled"); // Add to Panorama, Send to Front, Send to Back

    const QStringList roof{"Roof"};
    QTest::newRow("a placed row") << roof << roof << false << QList<bool>{false, true, true};
    // The shared actions are disabled for this selection, yet the menu offers both Send entries,
    // which act on the placed rows in it.
    QTest::newRow("a placed and an unplaced row")
        << roof << QStringList{"Roof", "Intro - Primary"} << false << QList<bool>{false, true, true};
    QTest::newRow("a placed row and its group")
        << roof << QStringList{"Pixel Matrices", "Roof"} << false << QList<bool>{false, true, true};
    QTest::newRow("an unplaced row") << roof << QStringList{"Intro - Primary"} << false
                                     << QList<bool>{true, false, false};
    QTest::newRow("nothing selected") << roof << QStringList() << false << QList<bool>{false, false, false};
    // An empty list stands for no menu at all, as opposed to a menu with all its entries disabled.
    QTest::newRow("read-only: no menu") << roof << roof << true << QList<bool>();
}

// The menu offers Add to Panorama for one unplaced row, and Send to Front and Send to Back for
// the placed rows of the selection, and choosing one of the two acts on them; afterwards the
// actions show the selection's state again.
void tst_ProjectContentsDock::contextMenu()
{
    QFETCH(QStringList, placed);
    QFETCH(QStringList, selected);
    QFETCH(bool, readOnly);
    QFETCH(QList<bool>, enabled);
    makeCurrent(m_panorama);
    for (const QString &text : placed)
        add(text);
    // Placed after "Roof" and so above it, which makes Send to Front change something that can be
    // seen.
    m_show.addContent(m_panorama, QRect(5, 5, 10, 10));
    m_dock->setReadOnly(readOnly);
    if (readOnly)
        m_dock->selectContent(m_panorama, ids({Archive::ObjectId(m_dock->instanceIdForRow(row(QStringLiteral("Roof"))))}));
    else
        select(selected);
    // Opening the menu may change the shared actions for its own use, so their state is kept for
    // the comparison at the end.
    const QList<bool> before = editActions(*m_dock);
    m_dock->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dock.get()));
    const int steps = PanoramaFixture::stack()->count();

    // Starts polling before the event is sent, then reads the menu and chooses Send to Front if
    // that is enabled.
    PopupMenuReader menu(QStringLiteral("Send to Front"));
    QWidget *viewport = m_dock->view()->viewport();
    // The point is the same in all cases while the expected entries differ, so the menu goes by
    // the selection and not by the row under the pointer.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(viewport, &event);
    const QStringList entries =
        enabled.isEmpty() ? QStringList() : QStringList{"Add to Panorama", "Send to Front", "Send to Back"};
    QCOMPARE(menu.entries, entries);
    QCOMPARE(menu.enabled, enabled);
    // Element 1 is Send to Front. The test for an empty list comes first because at() must not be
    // called on one.
    const bool acted = !enabled.isEmpty() && enabled.at(1);
    QCOMPARE(PanoramaFixture::stack()->count(), steps + (acted ? 1 : 0));
    if (acted) {
        // The placed row went to the front, above the content placed after it.
        qint32 highest = std::numeric_limits<qint32>::min();
        Archive::ObjectId front = Archive::NoObject;
        Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
            Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
        while (it.next())
            if (it.current()->stackingOrder() > highest) {
                highest = it.current()->stackingOrder();
                front = it.current()->objectId();
            }
        QCOMPARE(qint64(front), m_dock->instanceIdForRow(row(QStringLiteral("Roof"))));
    }
    // Whatever the menu switched on for the placed rows has to be undone, so that the shared
    // actions match the selection again.
    QCOMPARE(editActions(*m_dock), before);
}

void tst_ProjectContentsDock::autoExpand_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QStringList>("expanded");

    // Both groups of "Show" hold one row, so they open with it. "1: Wall" is the only row of its
    // group and opens too, although it has two targets itself.
    const QStringList show{"Show", "Show / Pixel Matrices", "Show / Controllers", "Show / Controllers / 1: Wall"};
    const QStringList chain{"Chain", "Chain / Controllers", "Chain / Controllers / 4: Gate"};
    QTest::newRow("expanding a project opens its groups of one row") << "Show" << show;
    QTest::newRow("a chain of single rows opens all the way down") << "Chain" << chain;
    // Both groups of "Later" hold two rows, so neither opens with the project.
    QTest::newRow("rows of several rows open alone") << "Later" << QStringList{"Later"};
    QTest::newRow("Expand Groups opens each project by the same rule")
        << "Expand Groups" << show + QStringList{"Later"} + chain;
    QTest::newRow("Expand All")
        << "Expand All"
        << show + QStringList{"Later", "Later / Pixel Matrices", "Later / Controllers", "Later / Controllers / 2: East",
                              "Later / Controllers / 3: West"}
               + chain;
    QTest::newRow("Collapse All") << "Collapse All" << QStringList();
    // Nothing is expanded by hand here: "Show" has to open by itself once the other two projects
    // are gone.
    QTest::newRow("the one project left opens all the way") << "remove" << show;
}

void tst_ProjectContentsDock::autoExpand()
{
    QFETCH(QString, gesture);
    QFETCH(QStringList, expanded);
    // Show alone, then Later (two of each kind) and Chain (one row under each row).
    PanoramaFixture::removeObject(Vesk::ShowArray::Project, m_show.projectId);
    // The fixture's own project has been removed, so the top level holds only the projects that
    // the cases name.
    QCOMPARE(rowTexts(*m_dock->filterModel()), QStringList{"Show"});
    const Archive::ObjectId later = m_show.importProject(QStringLiteral("Later"), [](int db) {
        PanoramaFixture::addMatrix(db, Archive::NoObject, QStringLiteral("Door"), QSize(4, 4));
        PanoramaFixture::addMatrix(db, Archive::NoObject, QStringLiteral("Gate"), QSize(4, 4));
        const Archive::ObjectId east = PanoramaFixture::addController(db, 4, 2, QStringLiteral("East"));
        PanoramaFixture::addComposition(db, QStringLiteral("Dawn"), east, {{0, QSize(8, 8)}, {1, QSize(8, 8)}});
        const Archive::ObjectId west = PanoramaFixture::addController(db, 4, 3, QStringLiteral("West"));
        PanoramaFixture::addComposition(db, QStringLiteral("Dusk"), west, {{0, QSize(8, 8)}, {1, QSize(8, 8)}});
    });
    const Archive::ObjectId chain = m_show.importProject(QStringLiteral("Chain"), [](int db) {
        const Archive::ObjectId gate = PanoramaFixture::addController(db, 4, 4, QStringLiteral("Gate"));
        PanoramaFixture::addComposition(db, QStringLiteral("Loop"), gate, {{0, QSize(8, 8)}});
    });
    QCOMPARE(rowTexts(*m_dock->filterModel()), (QStringList{"Show", "Later", "Chain"}));
    ProjectContentsItemView *view = m_dock->view();
    if (gesture == QLatin1String("Collapse All"))
        m_dock->expandAllAction()->trigger();
    view->collapseAll();

    // Looks the project up in the filter, whose indexes the view uses. An unknown name gives row
    // -1 and so an invalid index.
    const auto topRow = [this](const QString &text) {
        const QStringList top = rowTexts(*m_dock->filterModel());
        return m_dock->filterModel()->index(top.indexOf(text), 0);
    };
    // A gesture that is neither an action nor "remove" is the name of a project, which is expanded
    // through the view. That emits expanded(), just as a click on the branch does.
    if (gesture == QLatin1String("Expand Groups"))
        m_dock->expandGroupsAction()->trigger();
    else if (gesture == QLatin1String("Expand All"))
        m_dock->expandAllAction()->trigger();
    else if (gesture == QLatin1String("Collapse All"))
        m_dock->collapseAllAction()->trigger();
    else if (gesture == QLatin1String("remove"))
        for (const Archive::ObjectId project : {later, chain})
            PanoramaFixture::removeObject(Vesk::ShowArray::Project, project);
    else
        view->expand(topRow(gesture));

    // The open rows that have rows below them, depth first, named by their path.
    QStringList open;
    // A std::function, because the lambda calls itself and needs a name with a known type for
    // that.
    const std::function<void(const QModelIndex &, const QString &)> walk = [&](const QModelIndex &parent,
                                                                              const QString &path) {
        for (int i = 0; i < m_dock->filterModel()->rowCount(parent); ++i) {
            const QModelIndex index = m_dock->filterModel()->index(i, 0, parent);
            const QString name = path.isEmpty() ? index.data().toString() : path + " / " + index.data().toString();
            // Rows with nothing below them are left out, so it does not matter whether the view
            // counts a leaf as expanded.
            if (m_dock->filterModel()->rowCount(index) > 0 && view->isExpanded(index))
                open << name;
            // Goes below closed rows as well, so a row left open inside a collapsed parent is
            // found too.
            walk(index, name);
        }
    };
    walk(QModelIndex(), QString());
    QCOMPARE(open, expanded);
}

// Action texts and tooltips, then the tree's own words; names that come from the projects stay.
void tst_ProjectContentsDock::textsFollowTheLanguage()
{
    const PanoramaEditorActions &shared = panoramaEditorActions();
    const auto texts = [&] {
        QStringList out;
        for (QAction *action : {m_dock->addToPanoramaAction(), shared.removeFromPanorama.data(),
                                m_dock->expandAllAction(), m_dock->expandGroupsAction(),
                                m_dock->collapseAllAction(), m_dock->hideUnusedRowsAction()})
            out << action->text() + " | " + action->toolTip();
        out << shared.sendToBack->text() << shared.sendToFront->text();
        // Skips the first three rows, which are the fixture's own project, its group and its
        // matrix.
        return out + treeTexts(*m_dock->itemModel()).mid(3);
    };
    const QStringList english{"Add to Panorama | Add to Panorama", "Remove from Panorama | Remove from Panorama",
                              "Expand All | Expand All", "Expand Groups | Expand Groups",
                              "Collapse All | Collapse All", "Hide Unused Rows | Hide Unused Rows",
                              "Send to Back", "Send to Front",
                              "Show", "  Pixel Matrices", "    Roof", "  Controllers", "    1: Wall",
                              "      Intro - Primary", "      Intro - Target 4"};
    QCOMPARE(texts(), english);

    MarkingTranslator translator;
    // The application passes the language change on to its top-level widgets as posted events, so
    // these are delivered before the texts are read.
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QCoreApplication::sendPostedEvents();
    // The mark appears only on words that were looked up for translation. "Intro - ~Primary" shows
    // a text joined from the composition's own name and a translated target name.
    QCOMPARE(texts(), (QStringList{"~Add to Panorama | ~Add to Panorama", "~Remove from Panorama | ~Remove from Panorama",
                                   "~Expand All | ~Expand All", "~Expand Groups | ~Expand Groups",
                                   "~Collapse All | ~Collapse All", "~Hide Unused Rows | ~Hide Unused Rows",
                                   "~Send to Back", "~Send to Front",
                                   "Show", "  ~Pixel Matrices", "    Roof", "  ~Controllers", "    1: Wall",
                                   "      Intro - ~Primary", "      Intro - ~Target 4"}));

    // Removed explicitly to check the way back as well: the texts have to be looked up again, not
    // kept from the first change.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(texts(), english);
}

void tst_ProjectContentsDock::readerPartsAreTheShownRows_data()
{
    QTest::addColumn<bool>("expandAll");
    QTest::addColumn<QString>("current");
    QTest::addColumn<bool>("focus");
    // Each part by its name, "+" when it can expand, "-" when expanded, "*" when focused.
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QString>("focusChild");
    // The fixture's own project, unnamed, first.
    const QStringList collapsed{"+", "Show+"};
    // The first part is the unnamed project, so only its "+" remains. "Show+*" is collapsed, can
    // be expanded and has the focus.
    QTest::newRow("collapsed: the projects alone") << false << "Show" << true << QStringList{"+", "Show+*"} << "Show";
    QTest::newRow("no focus: nothing focused") << false << "Show" << false << collapsed << "";
    // "Roof" is current, but its parents are collapsed, so no part may claim the focus, although
    // the tree has it.
    QTest::newRow("current row not shown: nothing focused") << false << "Roof" << true << collapsed << "";
    // "Roof" and the targets have no rows below them and so carry neither sign.
    QTest::newRow("expanded: every row, the current focused")
        << true << "Roof" << true
        << QStringList{"-", "Pixel Matrices-", "Canopy", "Show-", "Pixel Matrices-", "Roof*", "Controllers-", "1: Wall-",
                       "Intro - Primary", "Intro - Target 4"}
        << "Roof";
}

// A reader's parts of the tree are the rows it shows, in their order, and change as it expands:
// each row with rows below it says whether it is expanded, and the current row is focused and the
// tree's focus child while the tree has the focus, and only while it is shown.
void tst_ProjectContentsDock::readerPartsAreTheShownRows()
{
    QFETCH(bool, expandAll);
    QFETCH(QString, current);
    QFETCH(bool, focus);
    QFETCH(QStringList, parts);
    QFETCH(QString, focusChild);
    ProjectContentsItemView *view = m_dock->view();
    m_dock->show();
    // A widget receives the keyboard focus only in an active window, so the dock is activated
    // before setFocus() is used.
    QApplication::setActiveWindow(m_dock.get());
    QVERIFY(QTest::qWaitForWindowActive(m_dock.get()));
    QAccessibleInterface *tree = QAccessible::queryAccessibleInterface(view);
    QVERIFY(tree);
    QCOMPARE(tree->role(), QAccessible::Tree);
    QStandardItem *currentRow = row(current);
    QVERIFY2(currentRow, qPrintable(current));
    // Made current first, as making it current shows it.
    view->selectionModel()->setCurrentIndex(m_dock->filterModel()->mapFromSource(currentRow->index()),
                                            QItemSelectionModel::NoUpdate);
    // Also closes the parents that became open when the row was made current, so the collapsed
    // cases really start collapsed.
    view->collapseAll();
    if (expandAll)
        view->expandAll();
    if (focus)
        view->setFocus();
    else
        view->clearFocus();
    // Confirms the precondition, so that a window system that withholds the focus is not mistaken
    // for a wrong focused state.
    QCOMPARE(view->hasFocus(), focus);
    QStringList shown;
    for (int n = 0; n < tree->childCount(); ++n) {
        QAccessibleInterface *part = tree->child(n);
        // Children with other roles are not rows of the tree and are left out of the comparison.
        if (part->role() != QAccessible::TreeItem)
            continue;
        const QAccessible::State state = part->state();
        // A leaf is neither expanded nor collapsed; collapsed is set exactly for a row that could
        // be expanded and is not.
        QCOMPARE(bool(state.collapsed), state.expandable && !state.expanded);
        // Expanded is tested first, because an open row can be expandable as well and would
        // otherwise get the "+".
        shown << part->text(QAccessible::Name) + QLatin1String(state.expanded ? "-" : state.expandable ? "+" : "")
                     + QLatin1String(state.focused ? "*" : "");
    }
    QCOMPARE(shown, parts);
    // focusChild() is null while no shown row has the focus, so it is tested before its name is
    // read.
    QCOMPARE(tree->focusChild() ? tree->focusChild()->text(QAccessible::Name) : QString(), focusChild);
}

QTEST_MAIN(tst_ProjectContentsDock)
#include "tst_projectcontentsdock.moc"
