/*
 * Runs a panorama's plan scene and the manager that owns such scenes against a real stored show.
 * The tests change stored objects, select items, press keys or trigger editor actions, then
 * compare the scene's items, the emitted signals, the stored rectangles and the undo stack. A
 * fresh show with one 1000 x 800 panorama and three content instances is set up before every test
 * function and data row, and the manager is initialised only after these are stored. Crop tests
 * that expect a result must first make the panorama current, because setup leaves none current.
 */
#include "commands/deletepanoramacontentinstancescommand.h"
#include "commands/deletepanoramascommand.h"
#include "panoramafixture.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace Vesk;

namespace {

// The announced selections as lists of ids; an empty bit set of length 0 is "cleared".
QStringList announced(const QSignalSpy &spy)
{
    // One string per emission, in order: bits 0 and 2 give "0,2". A bit set that has a length but
    // no bit set gives an empty string, not "cleared", so the two ways of being empty stay
    // distinguishable in the expected lists.
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        const bitvector bits = args.at(1).value<bitvector>();
        QStringList set;
        for (auto bit = bits.find_first(); bit != bitvector::npos; bit = bits.find_next(bit))
            set << QString::number(bit);
        out << (bits.size() == 0 ? QStringLiteral("cleared") : set.join(QLatin1Char(',')));
    }
    return out;
}

// Returns whether the receiver took the key. A QKeyEvent starts out accepted, so false means that
// something called ignore() on it while it was delivered.
bool sendKey(QObject *to, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
    return event.isAccepted();
}

} // namespace

// Qt Test calls initTestCase once, and init and cleanup around each test function and around each
// row of a data-driven one, so no row sees the selection or edits of the row before.
class tst_PanoramaScene : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void itemsFollowStoredChanges();
    void selection_data();
    void selection();
    void selectionOutline();
    void deleteKey_data();
    void deleteKey();
    void deletedPanoramaLeavesNoItems();
    void cropActionFollowsContent();
    void resizeToContentIsOneStep();
    void managerMakesScenes();
    void switchingAnnouncesTheOldPanoramaEmptyFirst();
    void readOnlyWithoutScenesLeavesSnapActions();
    void sceneMadeLaterIsReadOnlyToo();
    void cropWithoutCurrentPanoramaChangesNothing();
    void actionsConnectOnceOverLocations();

private:
    // Asks the manager each time instead of keeping a pointer, since several tests clear the
    // manager and have the scenes made anew.
    PanoramaPlanScene *firstScene() { return m_show.manager->sceneFor(qint32(m_panorama)); }
    PanoramaFixture m_show;
    Archive::ObjectId m_panorama = 0;
    // Ids in the order of adding. The expected strings in selection_data rely on a fresh show
    // numbering them 0, 1 and 2.
    QList<Archive::ObjectId> m_content;
};

void tst_PanoramaScene::initTestCase()
{
    // QSignalSpy can only record arguments whose types are known to the meta-type system, so both
    // signal argument types are registered before any spy is made.
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

void tst_PanoramaScene::init()
{
    m_show.open();
    m_panorama = PanoramaFixture::addPanorama(QSize(1000, 800));
    m_content = {m_show.addContent(m_panorama, QRect(100, 50, 50, 50)), m_show.addContent(m_panorama, QRect(250, 100, 50, 50)),
                 m_show.addContent(m_panorama, QRect(200, 60, 50, 50))};
    // Comes after the content is added, so the first scene is built from stored objects; content
    // that arrives later takes the change path tested in itemsFollowStoredChanges.
    m_show.manager->initialise();
}

void tst_PanoramaScene::cleanup()
{
    m_show.close();
}

// Added, changed and removed instances reach the items through the manager, also for a
// panorama whose scene was made before its content.
void tst_PanoramaScene::itemsFollowStoredChanges()
{
    PanoramaPlanScene *scene = firstScene();
    QCOMPARE(int(scene->contentItems().size()), 3);
    QCOMPARE(scene->contentItem(qint32(m_content[1]))->rect(), QRect(250, 100, 50, 50));
    const Archive::ObjectId added = m_show.addContent(m_panorama, QRect(10, 20, 30, 40), 252);
    QVERIFY(scene->contentItem(qint32(added)));
    QCOMPARE(scene->contentItem(qint32(added))->contentType(), quint8(252));
    ShowTest::edit([&] {
        Archive::ObjectPtr<PanoramaContentInstance> i = Archive::editObject(ShowArray::PanoramaContent, added, 0);
        i->setPosition(QPoint(5, 6));
        i->setSize(70, 80);
    });
    QCOMPARE(scene->contentItem(qint32(added))->rect(), QRect(5, 6, 70, 80));
    // The union of four rectangles: the left and top edges 5 and 6 come from the edited item, the
    // right and bottom edges 300 and 150 from the item at (250, 100), which gives 295 x 144.
    QCOMPARE(scene->contentBounds(), QRect(5, 6, 295, 144));
    PanoramaFixture::removeObject(ShowArray::PanoramaContent, added);
    QVERIFY(!scene->contentItem(qint32(added)));
    // Content of another panorama stays off this canvas.
    const Archive::ObjectId other = PanoramaFixture::addPanorama(QSize(100, 100));
    m_show.addContent(other, QRect(0, 0, 10, 10));
    QCOMPARE(int(scene->contentItems().size()), 3);
    // This scene is requested only after its content was stored, so it has to load the existing
    // instance when it is made.
    QCOMPARE(int(m_show.manager->sceneFor(qint32(other))->contentItems().size()), 1);
}

using SceneStep = std::function<void(PanoramaPlanScene *, const QList<Archive::ObjectId> &)>;
// Lets a std::function travel through a test data column. The steps take the scene and ids as
// arguments because Qt Test builds the rows before init runs, when the member ids are not yet
// those of the row's show.
Q_DECLARE_METATYPE(SceneStep)

void tst_PanoramaScene::selection_data()
{
    QTest::addColumn<SceneStep>("prepare");
    QTest::addColumn<SceneStep>("step");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("suppressedAfter");
    const SceneStep nothing = [](PanoramaPlanScene *, const QList<Archive::ObjectId> &) {};
    QTest::newRow("exclusive: announced empty, then with the item")
        << nothing << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &c) { s->selectItem(qint32(c[1]), 5); })
        << QStringList{"cleared", "1"} << false;
    QTest::newRow("setSelection of three: the clearing is silent, then growing")
        << nothing << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &c) { s->setSelection(ids({c[0], c[1], c[2]})); })
        << QStringList{"0", "0,1", "0,1,2"} << false;
    // Neither 77 nor 4000 belongs to an item, so no item is added after the silent clearing and
    // nothing lifts the suppression; the flag is expected to be still set afterwards.
    QTest::newRow("setSelection of no known id: nothing, and the next change is silent")
        << nothing << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &) { s->setSelection(ids({77, 4000})); })
        << QStringList{} << true;
    QTest::newRow("a removed instance clears all")
        << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &c) { s->setSelection(ids({c[0], c[1]})); })
        << SceneStep([](PanoramaPlanScene *, const QList<Archive::ObjectId> &c) {
               PanoramaFixture::removeObject(ShowArray::PanoramaContent, c[0]);
           })
        << QStringList{"cleared"} << false;
    // Mode 1 adds to the selection and mode 2 takes away from it. Neither clears first, unlike
    // mode 5, so there is one announcement per call and no "cleared" between them.
    QTest::newRow("add then remove with Ctrl's modes")
        << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &c) { s->selectItem(qint32(c[0]), 5); })
        << SceneStep([](PanoramaPlanScene *s, const QList<Archive::ObjectId> &c) {
               s->selectItem(qint32(c[2]), 1);
               s->selectItem(qint32(c[0]), 2);
           })
        << QStringList{"0,2", "2"} << false;
}

void tst_PanoramaScene::selection()
{
    QFETCH(SceneStep, prepare);
    QFETCH(SceneStep, step);
    QFETCH(QStringList, expected);
    QFETCH(bool, suppressedAfter);
    PanoramaPlanScene *scene = firstScene();
    prepare(scene, m_content);
    // Made after the preparation, so only announcements caused by the step itself are compared.
    QSignalSpy spy(scene, &PanoramaPlanScene::sceneSelectionChanged);
    step(scene, m_content);
    QCOMPARE(announced(spy), expected);
    QCOMPARE(scene->selectionSignalSuppressed(), suppressedAfter);
    // The items' selected flags always equal the bits.
    for (const auto &entry : scene->contentItems())
        QCOMPARE(entry.second->isSelected(), scene->selection().test(uint64_t(entry.first)));
    for (const auto &args : spy)
        QCOMPARE(args.at(0).value<Archive::ObjectId>(), m_panorama);
}

// Two or more selected items are surrounded by a dashed grey rectangle; one is not.
void tst_PanoramaScene::selectionOutline()
{
    PanoramaPlanScene *scene = firstScene();
    const auto outlinePixels = [scene] {
        QImage image(1000, 800, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Source and target are the same size, so one scene unit is one pixel and the sampled row
        // below can use scene coordinates.
        scene->render(&painter, QRectF(image.rect()), QRectF(0, 0, 1000, 800));
        painter.end();
        // The top edge of the bounds of items 0 and 1, where neither item lies.
        int count = 0;
        // Items 0 and 1 together span (100, 50) to (300, 150). On row 50 item 0 ends before x =
        // 150, and item 1 starts only at y = 100 and item 2 at y = 60, so the 80 pixels from 160
        // to 239 can show nothing but the outline.
        for (int x = 160; x < 240; ++x)
            count += image.pixel(x, 50) == 0xffa0a0a4u;
        return count;
    };
    scene->setSelection(ids({m_content[0]}));
    QCOMPARE(outlinePixels(), 0);
    scene->setSelection(ids({m_content[0], m_content[1]}));
    const int dashed = outlinePixels();
    // A solid line would colour all 80 pixels and a missing one none; the wide limits avoid
    // depending on the exact dash lengths.
    QVERIFY(dashed > 10);
    QVERIFY(dashed < 80);
}

void tst_PanoramaScene::deleteKey_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("selected: deleted, the key taken") << true << false << true;
    QTest::newRow("nothing selected: the key passes on") << false << false << false;
    QTest::newRow("read-only: nothing deleted") << true << true << false;
}

void tst_PanoramaScene::deleteKey()
{
    QFETCH(bool, select);
    QFETCH(bool, readOnly);
    QFETCH(bool, deleted);
    PanoramaPlanScene *scene = firstScene();
    if (select)
        scene->setSelection(ids({m_content[0], m_content[2]}));
    m_show.manager->setReadOnly(readOnly);
    for (const int key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        // Read anew for each key, so the command pushed by Delete is not counted against
        // Backspace, which must be refused in every row.
        const int before = PanoramaFixture::stack()->count();
        QCOMPARE(sendKey(scene, key), deleted && key == Qt::Key_Delete);
        QCOMPARE(PanoramaFixture::stack()->count(), before + (deleted && key == Qt::Key_Delete ? 1 : 0));
    }
    QCOMPARE(PanoramaFixture::storedRect(m_content[0]).isNull(), deleted);
    // Two of the three items were selected, so one remains. Both go in a single command, and the
    // one undo below brings the count back to 3.
    QCOMPARE(int(scene->contentItems().size()), deleted ? 1 : 3);
    if (deleted) {
        QCOMPARE(PanoramaFixture::stack()->text(0), QStringLiteral("Delete Panorama Content Instances"));
        PanoramaFixture::stack()->undo();
        QCOMPARE(int(scene->contentItems().size()), 3);
    }
}

void tst_PanoramaScene::deletedPanoramaLeavesNoItems()
{
    PanoramaPlanScene *scene = firstScene();
    scene->setSelection(ids({m_content[0]}));
    // The deletion goes through the undo stack, not straight to the store, so that it can be taken
    // back further down.
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeletePanoramasCommand(quint32(m_panorama))));
    QCOMPARE(scene->panoramaId(), -1);
    QVERIFY(scene->contentItems().empty());
    QVERIFY(scene->selection().none());
    // The emptied scene stays stored for its id, and shows the panorama again when it comes back.
    QCOMPARE(m_show.manager->sceneFor(qint32(m_panorama)), scene);
    PanoramaFixture::stack()->undo();
    QCOMPARE(scene->panoramaId(), qint32(m_panorama));
    QCOMPARE(int(scene->contentItems().size()), 3);
}

void tst_PanoramaScene::cropActionFollowsContent()
{
    QAction *crop = panoramaEditorActions().cropToContents;
    const Archive::ObjectId empty = PanoramaFixture::addPanorama(QSize(300, 300));
    PanoramaPlanScene *scene = m_show.manager->sceneFor(qint32(empty));
    // The fixture's panorama still has three items, yet the action is disabled: its state follows
    // the empty panorama whose scene was just made.
    QVERIFY(!crop->isEnabled());
    const Archive::ObjectId one = m_show.addContent(empty, QRect(1, 1, 5, 5));
    QVERIFY(crop->isEnabled());
    PanoramaFixture::removeObject(ShowArray::PanoramaContent, one);
    QVERIFY(!crop->isEnabled());
    QVERIFY(scene->contentItems().empty());
}

// Content bounds (100, 50, 200 x 100): the panorama becomes 200 x 100 and its content moves by
// (-100, -50), one undo step that the next undo takes back whole.
void tst_PanoramaScene::resizeToContentIsOneStep()
{
    m_show.makeCurrent(m_panorama);
    PanoramaPlanScene *scene = firstScene();
    QCOMPARE(scene->contentBounds(), QRect(100, 50, 200, 100));
    const int before = PanoramaFixture::stack()->count();
    panoramaEditorActions().cropToContents->trigger();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 1);
    QCOMPARE(PanoramaFixture::storedSize(m_panorama), QSize(200, 100));
    QCOMPARE(PanoramaFixture::storedRect(m_content[0]), QRect(0, 0, 50, 50));
    QCOMPARE(PanoramaFixture::storedRect(m_content[1]), QRect(150, 50, 50, 50));
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 200, 100));
    // Item 2 moves from (200, 60) by (-100, -50) to (100, 10), which shows that the scene's items
    // follow the stored change too.
    QCOMPARE(scene->contentItem(qint32(m_content[2]))->rect(), QRect(100, 10, 50, 50));
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedSize(m_panorama), QSize(1000, 800));
    QCOMPARE(scene->contentItem(qint32(m_content[0]))->rect(), QRect(100, 50, 50, 50));
}

void tst_PanoramaScene::managerMakesScenes()
{
    m_show.manager->clear();
    PanoramaFixture::addPanorama(QSize(10, 10));
    PanoramaFixture::addPanorama(QSize(10, 10));
    m_show.manager->initialise();
    // The fixture's panorama and the two added here: initialise makes a scene for each stored
    // panorama, whereas adding the fourth below makes none until sceneFor asks for it.
    QCOMPARE(int(m_show.manager->scenes().size()), 3);
    const Archive::ObjectId fourth = PanoramaFixture::addPanorama(QSize(64, 32));
    QCOMPARE(int(m_show.manager->scenes().size()), 3);
    PanoramaPlanScene *scene = m_show.manager->sceneFor(qint32(fourth));
    QCOMPARE(int(m_show.manager->scenes().size()), 4);
    QCOMPARE(scene->sceneRect(), QRectF(0, 0, 64, 32));
    QCOMPARE(m_show.manager->sceneFor(qint32(fourth)), scene);
}

void tst_PanoramaScene::switchingAnnouncesTheOldPanoramaEmptyFirst()
{
    const Archive::ObjectId second = PanoramaFixture::addPanorama(QSize(500, 500));
    const Archive::ObjectId onSecond = m_show.addContent(second, QRect(0, 0, 10, 10));
    m_show.makeCurrent(m_panorama);
    QSignalSpy spy(m_show.manager.get(), &PanoramaSceneManager::contentSelectionChanged);
    firstScene()->setSelection(ids({m_content[0]}));
    m_show.makeCurrent(second);
    m_show.manager->sceneFor(qint32(second))->setSelection(ids({onSecond}));
    // The old scene no longer reaches the listeners.
    firstScene()->selectItem(qint32(m_content[1]), 1);
    // The first scene's selection, the empty set for the same panorama on switching, and the
    // second scene's selection. The late selectItem on the old scene must not add a fourth.
    QCOMPARE(spy.count(), 3);
    QCOMPARE(spy.at(0).at(0).value<Archive::ObjectId>(), m_panorama);
    QCOMPARE(spy.at(1).at(0).value<Archive::ObjectId>(), m_panorama);
    QCOMPARE(spy.at(1).at(1).value<bitvector>().size(), size_t(0));
    QCOMPARE(spy.at(2).at(0).value<Archive::ObjectId>(), second);
    QCOMPARE(m_show.manager->currentPanoramaId(), qint32(second));
}

void tst_PanoramaScene::readOnlyWithoutScenesLeavesSnapActions()
{
    m_show.manager->clear();
    QAction *snap = panoramaEditorActions().snapToContent;
    QAction *grid = panoramaEditorActions().snapToGrid;
    m_show.manager->setReadOnly(true);
    QVERIFY(snap->isEnabled());
    QVERIFY(grid->isEnabled());
    m_show.manager->initialise();
    // The same value is passed again now that scenes exist, and this time the snap actions must be
    // disabled.
    m_show.manager->setReadOnly(true);
    QVERIFY(!snap->isEnabled());
    QVERIFY(!grid->isEnabled());
    QVERIFY(firstScene()->isReadOnly());
    m_show.manager->setReadOnly(false);
    QVERIFY(snap->isEnabled());
}

// A read-only user's scene made on demand later (a panorama another user added) edits nothing.
void tst_PanoramaScene::sceneMadeLaterIsReadOnlyToo()
{
    m_show.manager->setReadOnly(true);
    const Archive::ObjectId later = PanoramaFixture::addPanorama(QSize(300, 300));
    const Archive::ObjectId content = m_show.addContent(later, QRect(10, 10, 20, 20));
    PanoramaPlanScene *scene = m_show.manager->sceneFor(qint32(later));
    QVERIFY(scene->isReadOnly());
    // A selection is requested first, so that the refusals below are not merely due to nothing
    // having been asked for.
    scene->setSelection(ids({content}));
    QVERIFY(!scene->deleteSelection());
    QVERIFY(!sendKey(scene, Qt::Key_Delete));
    QCOMPARE(PanoramaFixture::storedRect(content), QRect(10, 10, 20, 20));
    // The fixture's own additions push no commands, so the count can be compared with zero.
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
}

void tst_PanoramaScene::cropWithoutCurrentPanoramaChangesNothing()
{
    QCOMPARE(m_show.manager->currentPanoramaId(), -1);
    const int before = PanoramaFixture::stack()->count();
    // Called directly as well as through the action, so the manager's own handling of a missing
    // current panorama is tested whatever state the action is in.
    m_show.manager->resizePanoramaToContent();
    panoramaEditorActions().cropToContents->trigger();
    QCOMPARE(PanoramaFixture::stack()->count(), before);
    QCOMPARE(PanoramaFixture::storedSize(m_panorama), QSize(1000, 800));
}

// Three locations opened in turn: one "Crop Size to Contents" pushes exactly one command.
void tst_PanoramaScene::actionsConnectOnceOverLocations()
{
    // Setup has already initialised the manager once, so two more rounds make three. If each round
    // connected the action again, one trigger would run the crop several times.
    for (int i = 0; i < 2; ++i) {
        m_show.manager->clear();
        m_show.manager->initialise();
    }
    m_show.makeCurrent(m_panorama);
    const int before = PanoramaFixture::stack()->count();
    panoramaEditorActions().cropToContents->trigger();
    QCOMPARE(PanoramaFixture::stack()->count(), before + 1);
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedSize(m_panorama), QSize(1000, 800));
    QCOMPARE(PanoramaFixture::storedRect(m_content[0]), QRect(100, 50, 50, 50));
}

// Supplies main with the application object that the actions and scenes need. The moc include
// after it is required because a Q_OBJECT class is declared in this source file instead of a
// header.
QTEST_MAIN(tst_PanoramaScene)
#include "tst_panoramascene.moc"
