/*
 * Exercises the panorama scene's mouse, keyboard, timer and drag-and-drop handling through a real
 * view window. Test cases build synthetic events in scene coordinates, map them to viewport pixels
 * and send them to the viewport, then compare the scene's selection and state, the rectangles
 * stored in the show and the length of the undo stack. Before each test a fresh show with one
 * panorama and three content items is opened and put into a view, and afterwards the view is
 * dropped before the show closes. Timers are fired by hand, so commits in the middle of a gesture
 * do not depend on waiting.
 */
#include "commands/deletepanoramascommand.h"
#include "gui_kit/planview.h"
#include "panoramafixture.h"

#include "mouseevents.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace Vesk;

namespace {

// A plan view whose viewport events a test hands in as the viewport's filter would.
class TestView : public PlanView
{
public:
    // viewportEvent() is protected in QGraphicsView, so drag and drop events can be handed over
    // directly only from a subclass. The test then reads the accepted flag from its own event
    // object.
    bool deliver(QEvent *event) { return viewportEvent(event); }
};

// Answers the next popup menu with the entry of index, or dismisses it (-1); records its entries.
struct MenuAnswer
{
    QStringList entries;
    QList<int> ids;
    // Call this before the click that opens the menu. The click returns only once the menu has
    // closed, so the answer has to be queued already and run from the menu's event loop. The
    // lambda captures this, so the object must outlive the timer.
    void answer(int index)
    {
        QTimer::singleShot(0, [this, index] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // A failed QVERIFY leaves just this lambda; the test function goes on and fails later
            // on its empty entries.
            QVERIFY(menu);
            for (QAction *action : menu->actions()) {
                entries << action->text();
                // The action's data carries the content id, which tells entries apart even when
                // their texts are equal.
                ids << action->data().toInt();
            }
            // index counts from 0 in menu order and must lie inside the action list. Return then
            // triggers the entry made active here, while -1 skips this and sends Escape.
            if (index >= 0)
                menu->setActiveAction(menu->actions().at(index));
            QTest::keyClick(menu, index < 0 ? Qt::Key_Escape : Qt::Key_Return);
        });
    }
};

} // namespace

// QtTest calls init() and cleanup() around each data row as well as each plain test, so no row
// sees the items, selection or undo steps of the one before.
class tst_PanoramaGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void clicks_data();
    void clicks();
    void chooserOfOverlappingContent();
    void rubberBands();
    void cornerDragKeepsTheProportions();
    void resizeRule_data();
    void resizeRule();
    void severalItemsResizeByOneOffset();
    void longResizeIsOneStep();
    void movesStopAtTheEdgeAndSnap();
    void panoramaDeletedUnderAHeldGesture_data();
    void panoramaDeletedUnderAHeldGesture();
    void instanceRemovedUnderAHeldDrag();
    void drops_data();
    void drops();
    void dropNearTheEdge();

private:
    // The result is in whole viewport pixels. With the identity transform set by show(), one scene
    // unit is one pixel, so integral scene points survive the trip unchanged.
    QPoint at(const QPointF &scenePos) const { return m_view->mapFromScene(scenePos); }
    // button is the one that caused the event and buttons those held after it: a press names both,
    // a move has no button of its own, and a release no longer lists the released one.
    void send(QEvent::Type type, const QPointF &scenePos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(m_view->viewport(), type, at(scenePos), button, buttons, modifiers);
    }
    void hover(const QPointF &scenePos) { send(QEvent::MouseMove, scenePos, Qt::NoButton, Qt::NoButton); }
    // Two moves, the first 6 left of and 4 above the target, so that the second reaches the scene
    // as a real change of position. Resize tests call this before pressing, because the hover is
    // what sets the edge flags.
    void hoverOnto(const QPointF &scenePos)
    {
        hover(scenePos + QPointF(-6, -4));
        hover(scenePos);
    }
    void click(const QPointF &scenePos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, scenePos, button, button, m);
        send(QEvent::MouseButtonRelease, scenePos, button, Qt::NoButton, m);
    }
    // Press, drag through the points and hold (no release).
    void drag(const QPointF &from, const QList<QPointF> &through, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        // An empty list of points leaves just the press, which lets a test send its moves itself
        // with other modifiers.
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, m);
        for (const QPointF &p : through)
            send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, m);
    }
    void releaseAt(const QPointF &p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, m);
    }
    // Sends the timer event synchronously, as if the interval had run out, so the commit is
    // finished when this returns. An id of 0 means that no timer is running, and the check fails.
    void fire(int timerId)
    {
        QVERIFY(timerId != 0);
        QTimerEvent event(timerId);
        QCoreApplication::sendEvent(m_scene, &event);
    }
    // Gives the set bits as text in ascending order, so expected lists must be sorted by id.
    QStringList selected() const
    {
        QStringList out;
        const bitvector &s = m_scene->selection();
        for (auto bit = s.find_first(); bit != bitvector::npos; bit = s.find_next(bit))
            out << QString::number(bit);
        return out;
    }
    void show(Archive::ObjectId panorama, const QPointF &centre = QPointF(200, 150));

    PanoramaFixture m_show;
    std::unique_ptr<TestView> m_view;
    // Not owned here: show() fetches it from the fixture's manager, and cleanup() clears it before
    // the show closes.
    PanoramaPlanScene *m_scene = nullptr;
    Archive::ObjectId m_panorama = 0;
    // Ids of the three items from init(), in the order they were added. Several tests write them
    // as literal 0, 1 and 2, so index and id have to coincide.
    QList<Archive::ObjectId> m_content;
};

void tst_PanoramaGestures::initTestCase()
{
    // The selection signal carries these types; QSignalSpy can record the arguments only if the
    // meta type system knows them.
    qRegisterMetaType<bitvector>();
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
}

// The order matters: the show must be open before objects are added, the objects exist before the
// manager initialises, and show() then asks the manager for the finished scene.
void tst_PanoramaGestures::init()
{
    m_show.open();
    // 0 and 1 overlap (1 above), 2 stands apart.
    m_panorama = PanoramaFixture::addPanorama(QSize(400, 300));
    m_content = {m_show.addContent(m_panorama, QRect(50, 50, 60, 40)), m_show.addContent(m_panorama, QRect(80, 70, 60, 40)),
                 m_show.addContent(m_panorama, QRect(250, 150, 50, 50), 252)};
    m_show.manager->initialise();
    show(m_panorama);
}

// May be called again within a test to look at another panorama; the new view then replaces the
// one from init(). m_panorama and m_content keep referring to the first panorama.
void tst_PanoramaGestures::show(Archive::ObjectId panorama, const QPointF &centre)
{
    m_view = std::make_unique<TestView>();
    m_view->resize(600, 450);
    m_scene = m_show.manager->sceneFor(qint32(panorama));
    m_view->setScene(m_scene);
    // Resets any scaling, since the tests count distances in pixels and scene units alike.
    m_view->setTransform(QTransform());
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    m_view->centerOn(centre);
    // Guards the assumption behind at(): if the round trip moved a point by a fraction, the exact
    // rectangles expected later would be off.
    QCOMPARE(m_view->mapToScene(m_view->mapFromScene(QPointF(100, 100))), QPointF(100, 100));
}

// The view goes first because it still refers to the scene, which belongs to the show being
// closed.
void tst_PanoramaGestures::cleanup()
{
    m_view.reset();
    m_scene = nullptr;
    m_show.close();
}

using Clicks = std::function<void(tst_PanoramaGestures *)>;

// The numbers in "before" index m_content. Each string in the announced columns stands for one
// signal: "0,2" is a single signal with both ids, while "cleared", "2" are two signals in a row.
void tst_PanoramaGestures::clicks_data()
{
    QTest::addColumn<QList<Archive::ObjectId>>("before");
    QTest::addColumn<QPointF>("where");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("announcedAtPress");
    QTest::addColumn<QStringList>("announcedAtRelease");
    QTest::addColumn<QStringList>("selection");
    const int left = Qt::LeftButton;
    const int ctrl = Qt::ControlModifier;
    // (200, 250) lies below all three items, and (270, 170) in later rows is inside item 2, which
    // covers 250 to 300 across and 150 to 200 down.
    QTest::newRow("empty canvas: cleared at press and at release")
        << QList<Archive::ObjectId>{0, 2} << QPointF(200, 250) << left << 0 << QStringList{"cleared"}
        << QStringList{"cleared"} << QStringList{};
    QTest::newRow("empty canvas with Ctrl: nothing cleared")
        << QList<Archive::ObjectId>{0, 2} << QPointF(200, 250) << left << ctrl << QStringList{} << QStringList{}
        << QStringList{"0", "2"};
    QTest::newRow("an unselected item: the only selection")
        << QList<Archive::ObjectId>{0} << QPointF(270, 170) << left << 0 << QStringList{"cleared", "2"}
        << QStringList{} << QStringList{"2"};
    QTest::newRow("Ctrl on an unselected item: added")
        << QList<Archive::ObjectId>{0} << QPointF(270, 170) << left << ctrl << QStringList{"0,2"} << QStringList{}
        << QStringList{"0", "2"};
    QTest::newRow("Ctrl on a selected item: removed")
        << QList<Archive::ObjectId>{0, 2} << QPointF(270, 170) << left << ctrl << QStringList{"0"} << QStringList{}
        << QStringList{"0"};
    // The press leaves a group selection as it is, so a drag starting here can still move the
    // whole group; it shrinks to the clicked item only when the button is released without a move.
    QTest::newRow("a selected item: the only selection at release")
        << QList<Archive::ObjectId>{0, 2} << QPointF(270, 170) << left << 0 << QStringList{}
        << QStringList{"cleared", "2"} << QStringList{"2"};
    QTest::newRow("the only selected item: announced again at release")
        << QList<Archive::ObjectId>{2} << QPointF(270, 170) << left << 0 << QStringList{}
        << QStringList{"cleared", "2"} << QStringList{"2"};
    QTest::newRow("right button on an unselected item: the only selection")
        << QList<Archive::ObjectId>{0} << QPointF(270, 170) << int(Qt::RightButton) << 0
        << QStringList{"cleared", "2"} << QStringList{} << QStringList{"2"};
    // (100, 80) is inside both item 0 (50 to 110, 50 to 90) and item 1 (80 to 140, 70 to 110).
    QTest::newRow("overlap without Shift: the topmost")
        << QList<Archive::ObjectId>{} << QPointF(100, 80) << left << 0 << QStringList{"cleared", "1"} << QStringList{}
        << QStringList{"1"};
}

static QStringList announcedOf(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy) {
        // The second signal argument holds the selection.
        const bitvector bits = args.at(1).value<bitvector>();
        QStringList set;
        for (auto bit = bits.find_first(); bit != bitvector::npos; bit = bits.find_next(bit))
            set << QString::number(bit);
        // A bitvector of length zero counts as "cleared". One with a length but no bit set would
        // give an empty string, so the two cases stay distinguishable.
        out << (bits.size() == 0 ? QStringLiteral("cleared") : set.join(QLatin1Char(',')));
    }
    return out;
}

void tst_PanoramaGestures::clicks()
{
    QFETCH(QList<Archive::ObjectId>, before);
    QFETCH(QPointF, where);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QStringList, announcedAtPress);
    QFETCH(QStringList, announcedAtRelease);
    QFETCH(QStringList, selection);
    bitvector start(PanoramaPlanScene::SelectionBits);
    for (const Archive::ObjectId id : before)
        start.set(m_content[int(id)]);
    m_scene->setSelection(start);
    // Created after the starting selection is set, so that change is not among the recorded
    // signals.
    QSignalSpy spy(m_scene, &PanoramaPlanScene::sceneSelectionChanged);
    const auto b = Qt::MouseButton(button);
    const auto m = Qt::KeyboardModifiers(modifiers);
    send(QEvent::MouseButtonPress, where, b, b, m);
    QCOMPARE(announcedOf(spy), announcedAtPress);
    // Emptied between press and release so that each phase is compared on its own.
    spy.clear();
    send(QEvent::MouseButtonRelease, where, b, Qt::NoButton, m);
    QCOMPARE(announcedOf(spy), announcedAtRelease);
    QCOMPARE(selected(), selection);
    // Selecting is not an undoable step.
    QCOMPARE(PanoramaFixture::stack()->count(), 0);
}

// Shift-click on overlapping content offers their names, highest stacking order first; the
// chosen one becomes the selection, a dismissed menu changes nothing.
void tst_PanoramaGestures::chooserOfOverlappingContent()
{
    m_scene->setSelection(ids({m_content[2]}));
    MenuAnswer dismissed;
    // Queued before the click, which blocks until the menu is dismissed.
    dismissed.answer(-1);
    click(QPointF(100, 80), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(dismissed.ids, (QList<int>{int(m_content[1]), int(m_content[0])}));
    // Both texts are the same here, so only the ids above prove the order.
    QCOMPARE(dismissed.entries, (QStringList{"Facade - Primary", "Facade - Primary"}));
    QCOMPARE(selected(), QStringList{"2"});
    // The Shift press must not leave a gesture open once the menu has gone.
    QCOMPARE(m_scene->interactionState(), int(PlanScene::Idle));
    MenuAnswer lower;
    // Entry 1 is the second from the top, the lower item 0, which a plain click at this point
    // would not reach.
    lower.answer(1);
    click(QPointF(100, 80), Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(selected(), QStringList{QString::number(m_content[0])});
}

void tst_PanoramaGestures::rubberBands()
{
    // Alt over an item starts a band that takes what it touches.
    drag(QPointF(100, 80), {QPointF(110, 95), QPointF(260, 160)}, Qt::AltModifier);
    // The band from (100, 80) to (260, 160) overlaps item 2 by just its top-left 10 x 10 pixels,
    // which is enough with Alt.
    QCOMPARE(selected(), (QStringList{"0", "1", "2"}));
    releaseAt(QPointF(260, 160), Qt::AltModifier);
    QCOMPARE(selected(), (QStringList{"0", "1", "2"}));
    // Without Alt only what lies inside; the band starts from an empty selection.
    drag(QPointF(40, 40), {QPointF(60, 60), QPointF(145, 115)});
    // The band from (40, 40) to (145, 115) encloses items 0 and 1 entirely. Item 2 was selected
    // before and is gone, which shows that the old selection was dropped.
    QCOMPARE(selected(), (QStringList{"0", "1"}));
    releaseAt(QPointF(145, 115));
    QCOMPARE(selected(), (QStringList{"0", "1"}));
    // Escape gives each gesture back its own start.
    for (const QStringList &startSelection : {QStringList{"0", "1"}, QStringList{"2"}}) {
        bitvector s(PanoramaPlanScene::SelectionBits);
        for (const QString &id : startSelection)
            s.set(size_t(id.toInt()));
        m_scene->setSelection(s);
        // This band encloses item 2, which is outside the first starting selection and is the
        // whole of the second. A start remembered from the first round would fail in the second.
        drag(QPointF(240, 140), {QPointF(260, 160), QPointF(390, 290)}, Qt::ControlModifier);
        QTest::keyClick(m_view.get(), Qt::Key_Escape);
        QCOMPARE(selected(), startSelection);
        // The button is still down after Escape, so the late release must find no band left to
        // apply.
        releaseAt(QPointF(390, 290));
        QCOMPARE(selected(), startSelection);
    }
}

// A 1920 x 1080 item changes in steps of 16 x 9 pixels, after half a step; with Shift freely.
void tst_PanoramaGestures::cornerDragKeepsTheProportions()
{
    // Needs a panorama larger than the one from init(); the view is centred on the dragged corner
    // because 600 x 450 pixels cannot show all of it.
    const Archive::ObjectId big = PanoramaFixture::addPanorama(QSize(3000, 2000));
    const Archive::ObjectId id = m_show.addContent(big, QRect(100, 100, 1920, 1080));
    show(big, QPointF(2020, 1180));
    m_scene->setSelection(ids({id}));
    const QPointF corner(2020, 1180);
    hoverOnto(corner);
    QCOMPARE(m_scene->edgeFlags(), int(PanoramaPlanScene::BottomEdge | PanoramaPlanScene::RightEdge));
    // 4 and 3 pixels are less than half a step of 8 and 4.5, so nothing changes yet.
    drag(corner, {QPointF(2016, 1177)});
    QCOMPARE(m_scene->contentItem(qint32(id))->rect(), QRect(100, 100, 1920, 1080));
    // The pointer asks for a width of 1908, or 119.25 steps of 16. Rounded to 119 steps this gives
    // 1904 x 1071.
    send(QEvent::MouseMove, QPointF(2008, 1173), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_scene->contentItem(qint32(id))->rect(), QRect(100, 100, 1904, 1071));
    // A width of 1890 is about 118.1 steps, so 118 steps give 1888 x 1062. Sizes follow from the
    // pointer's position, not from adding up the moves.
    send(QEvent::MouseMove, QPointF(1990, 1165), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(m_scene->contentItem(qint32(id))->rect(), QRect(100, 100, 1888, 1062));
    // Shift takes effect in the middle of the drag: the same point as before now gives exactly
    // 1908 x 1073.
    send(QEvent::MouseMove, QPointF(2008, 1173), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(m_scene->contentItem(qint32(id))->rect(), QRect(100, 100, 1908, 1073));
    releaseAt(QPointF(2008, 1173), Qt::ShiftModifier);
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(100, 100, 1908, 1073));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(100, 100, 1920, 1080));
}

// Edge bits are 1 top, 2 left, 4 bottom and 8 right, so 12 is the bottom-right corner and 3 the
// top-left. For a single edge the other coordinate of the target is ignored. The panorama is 400 x
// 300, and a target outside it leaves the rectangle as it was instead of clamping it.
void tst_PanoramaGestures::resizeRule_data()
{
    QTest::addColumn<QPointF>("target");
    QTest::addColumn<QRectF>("current");
    QTest::addColumn<int>("edges");
    QTest::addColumn<bool>("keepAspect");
    QTest::addColumn<QRectF>("expected");
    const QRectF r(100, 100, 50, 40);
    QTest::newRow("right edge, free") << QPointF(170, 0) << r << 8 << false << QRectF(100, 100, 70, 40);
    QTest::newRow("right edge past the panorama: not applied") << QPointF(410, 0) << r << 8 << false << r;
    QTest::newRow("left edge left of 0: not applied") << QPointF(-5, 0) << r << 2 << false << r;
    QTest::newRow("top edge above 0: not applied") << QPointF(0, -1) << r << 1 << false << r;
    QTest::newRow("bottom edge past the panorama: not applied") << QPointF(0, 320) << r << 4 << false << r;
    QTest::newRow("bottom edge exactly on the panorama's bottom: applied")
        << QPointF(0, 300) << r << 4 << false << QRectF(100, 100, 50, 200);
    QTest::newRow("bottom edge one pixel past the panorama's bottom: not applied") << QPointF(0, 301) << r << 4 << false << r;
    QTest::newRow("right edge exactly on the panorama's right: applied")
        << QPointF(400, 0) << r << 8 << false << QRectF(100, 100, 300, 40);
    // The right side stays at 150, so the smallest width of 1 puts the left edge at 149.
    QTest::newRow("left edge across the right: one pixel") << QPointF(300, 0) << r << 2 << false << QRectF(149, 100, 1, 40);
    QTest::newRow("right edge across the left: one pixel") << QPointF(20, 0) << r << 8 << false << QRectF(100, 100, 1, 40);
    QTest::newRow("top edge across the bottom: one pixel") << QPointF(0, 250) << r << 1 << false << QRectF(100, 139, 50, 1);
    // 50 x 40 reduces to 5 x 4, which is both the step and the smallest size when the aspect is
    // kept.
    QTest::newRow("corner across both, keeping the aspect: one step")
        << QPointF(20, 20) << r << 12 << true << QRectF(100, 100, 5, 4);
    // 1 pixel each way is below half a step of 2.5 and 2.
    QTest::newRow("corner inside half a step: unchanged") << QPointF(151, 141) << r << 12 << true << r;
    QTest::newRow("corner pulled inside the first step, keeping the aspect: one step")
        << QPointF(103, 102) << r << 12 << true << QRectF(100, 100, 5, 4);
    // The bottom-right corner (150, 140) is the fixed one here, so one step of 5 x 4 starts at
    // (145, 136).
    QTest::newRow("top-left corner pulled inside the first step, keeping the aspect: one step")
        << QPointF(147, 137) << r << 3 << true << QRectF(145, 136, 5, 4);
    QTest::newRow("a flat rectangle keeps nothing") << QPointF(300, 200) << QRectF(100, 100, 50, 0) << 12 << true
                                                      << QRectF(100, 100, 50, 0);
}

void tst_PanoramaGestures::resizeRule()
{
    QFETCH(QPointF, target);
    QFETCH(QRectF, current);
    QFETCH(int, edges);
    QFETCH(bool, keepAspect);
    QFETCH(QRectF, expected);
    // A height of 0 has no aspect; 0 is passed in its place to avoid the division.
    const double aspect = current.height() == 0 ? 0 : current.width() / current.height();
    QCOMPARE(PanoramaPlanScene::resizedRect(target, current, edges, aspect, keepAspect, QSize(400, 300)), expected);
}

void tst_PanoramaGestures::severalItemsResizeByOneOffset()
{
    m_scene->setSelection(ids({m_content[0], m_content[2]}));
    // The selection spans 50 .. 300 across; its right edge is that of item 2.
    hoverOnto(QPointF(300, 170));
    QCOMPARE(m_scene->edgeFlags(), int(PanoramaPlanScene::RightEdge));
    drag(QPointF(300, 170), {QPointF(320, 170), QPointF(330, 175)});
    releaseAt(QPointF(330, 175));
    // The pointer moved 30 to the right, and each selected item grows by that amount: 60 to 90 and
    // 50 to 80. The widths are not scaled in proportion to the selection, and the unselected item
    // 1 keeps its size.
    QCOMPARE(PanoramaFixture::storedRect(m_content[0]), QRect(50, 50, 90, 40));
    QCOMPARE(PanoramaFixture::storedRect(m_content[2]), QRect(250, 150, 80, 50));
    QCOMPARE(PanoramaFixture::storedRect(m_content[1]), QRect(80, 70, 60, 40));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
}

// A resize held long commits at each timer and at the release, all one undo step; Escape
// commits and ends it, and the next resize is a step of its own.
void tst_PanoramaGestures::longResizeIsOneStep()
{
    const Archive::ObjectId id = m_content[2];
    m_scene->setSelection(ids({id}));
    hoverOnto(QPointF(300, 175));
    drag(QPointF(300, 175), {QPointF(310, 175)});
    // While the button is held, the stored rectangle changes only at a commit.
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 50, 50));
    fire(m_scene->resizeTimerId());
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 60, 50));
    send(QEvent::MouseMove, QPointF(320, 175), Qt::NoButton, Qt::LeftButton);
    // Commits a width of 70 in between; the release then commits 80, and all three commits merge
    // into one undo step.
    fire(m_scene->resizeTimerId());
    send(QEvent::MouseMove, QPointF(330, 175), Qt::NoButton, Qt::LeftButton);
    releaseAt(QPointF(330, 175));
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 80, 50));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    // The release also stops the timer.
    QCOMPARE(m_scene->resizeTimerId(), 0);

    m_scene->setSelection(ids({id}));
    hoverOnto(QPointF(330, 175));
    drag(QPointF(330, 175), {QPointF(340, 175)});
    QTest::keyClick(m_view.get(), Qt::Key_Escape);
    QCOMPARE(m_scene->interactionState(), int(PlanScene::Idle));
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 90, 50));
    // The gesture ended at Escape, so this release must not add 5 more pixels or another step.
    releaseAt(QPointF(345, 175));
    m_scene->setSelection(ids({id}));
    hoverOnto(QPointF(340, 175));
    drag(QPointF(340, 175), {QPointF(350, 175)});
    releaseAt(QPointF(350, 175));
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 100, 50));
    // One step each for the long resize, the one ended by Escape and the last one. The undos below
    // therefore go from 100 to 90, then 80, then 50.
    QCOMPARE(PanoramaFixture::stack()->count(), 3);
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 90, 50));
    PanoramaFixture::stack()->undo();
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 50, 50));
}

void tst_PanoramaGestures::movesStopAtTheEdgeAndSnap()
{
    const Archive::ObjectId id = m_content[2];
    // Held past the left edge with a commit on the way: one step, stopped at 0.
    drag(QPointF(270, 170), {QPointF(260, 170), QPointF(100, 165)});
    // The item was gripped 20 right of and 20 below its corner, so a pointer at (100, 165) puts
    // the corner at (80, 145).
    fire(m_scene->commitTimerId());
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(80, 145, 50, 50));
    // The pointer alone would give x = -120; the item stops at 0 and keeps its y of 145.
    send(QEvent::MouseMove, QPointF(-100, 165), Qt::NoButton, Qt::LeftButton);
    releaseAt(QPointF(-100, 165));
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(0, 145, 50, 50));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
    // The drag began on an unselected item, which thereby became the selection.
    QCOMPARE(selected(), QStringList{QString::number(id)});
    PanoramaFixture::stack()->undo();
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(250, 150, 50, 50));

    // With content snapping (the shared toggle) its left edge meets the right edge of item 1
    // (140) from 3 away.
    panoramaEditorActions().snapToContent->setChecked(true);
    QVERIFY(m_scene->snapToContent());
    // Gripped at 20, 20 again, the pointer at 163 puts the left edge at 143, within reach of 140.
    drag(QPointF(270, 170), {QPointF(260, 170), QPointF(163, 100)});
    releaseAt(QPointF(163, 100));
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(140, 80, 50, 50));
    // Shift held while moving (a Shift press picks instead) moves freely.
    drag(QPointF(160, 100), {});
    // The grip is now (20, 20) from the corner at (140, 80), so ending at 163 gives 143, the very
    // place that snapped before.
    send(QEvent::MouseMove, QPointF(170, 100), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, QPointF(163, 100), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    releaseAt(QPointF(163, 100), Qt::ShiftModifier);
    QCOMPARE(PanoramaFixture::storedRect(id), QRect(143, 80, 50, 50));
    // The undone first move made room: two moves, two steps.
    QCOMPARE(PanoramaFixture::stack()->count(), 2);
    // The action is shared beyond this scene, so it is switched back for the tests that follow.
    panoramaEditorActions().snapToContent->setChecked(false);
}

void tst_PanoramaGestures::panoramaDeletedUnderAHeldGesture_data()
{
    QTest::addColumn<bool>("resize");
    QTest::newRow("move") << false;
    QTest::newRow("resize") << true;
}

// Undo in another window takes the panorama away while the mouse is held: the gesture ends
// with no command and nothing crashes.
void tst_PanoramaGestures::panoramaDeletedUnderAHeldGesture()
{
    QFETCH(bool, resize);
    m_scene->setSelection(ids({m_content[2]}));
    if (resize) {
        hoverOnto(QPointF(300, 175));
        drag(QPointF(300, 175), {QPointF(320, 175)});
    } else {
        drag(QPointF(270, 170), {QPointF(260, 170), QPointF(200, 160)});
    }
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeletePanoramasCommand(quint32(m_panorama))));
    // Counted after the deletion, which is a step itself, so any further command from the held
    // gesture would show.
    const int after = PanoramaFixture::stack()->count();
    QCOMPARE(m_scene->panoramaId(), -1);
    send(QEvent::MouseMove, QPointF(150, 150), Qt::NoButton, Qt::LeftButton);
    // Deleting the panorama has already stopped the resize timer, whereas the commit timer of a
    // move is still running. Firing it must push nothing.
    if (resize)
        QCOMPARE(m_scene->resizeTimerId(), 0);
    else
        fire(m_scene->commitTimerId());
    releaseAt(QPointF(150, 150));
    QCOMPARE(PanoramaFixture::stack()->count(), after);
    QCOMPARE(m_scene->interactionState(), int(PlanScene::Idle));
    // A new click on the emptied scene has to be survived too.
    click(QPointF(100, 100));
}

// An instance removed under a held drag leaves the selection; the commit moves the rest.
void tst_PanoramaGestures::instanceRemovedUnderAHeldDrag()
{
    m_scene->setSelection(ids({m_content[0], m_content[2]}));
    drag(QPointF(270, 170), {QPointF(260, 170), QPointF(280, 180)});
    PanoramaFixture::removeObject(ShowArray::PanoramaContent, m_content[0]);
    QCOMPARE(selected(), QStringList{QString::number(m_content[2])});
    // 20 right and 20 down from the press, so item 2 goes from (250, 150) to (270, 170). The
    // offset still counts from the press although the selection changed on the way.
    send(QEvent::MouseMove, QPointF(290, 190), Qt::NoButton, Qt::LeftButton);
    releaseAt(QPointF(290, 190));
    QCOMPARE(PanoramaFixture::storedRect(m_content[2]), QRect(270, 170, 50, 50));
    QCOMPARE(PanoramaFixture::stack()->count(), 1);
}

void tst_PanoramaGestures::drops_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("withFormat");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("created");
    PanoramaFixture &f = m_show;
    // QtTest calls data functions before init(), so the show is not open yet. It is opened just to
    // build the payloads and closed again before the first row opens it.
    f.open();
    const QByteArray good = f.payload(1, 40, 30);
    QTest::newRow("composition target") << good << true << false << true;
    QTest::newRow("pixel source") << f.payload(252, 40, 30) << true << false << true;
    QTest::newRow("no payload") << QByteArray() << false << false << false;
    QTest::newRow("read-only scene") << good << true << true << false;
    // A valid payload is exactly 20 bytes long; one byte less or more is refused.
    QTest::newRow("19 bytes") << good.left(19) << true << false << false;
    QTest::newRow("21 bytes") << good + '\0' << true << false << false;
    // Takes a valid payload apart, changes just the project id and packs it again, so nothing else
    // can be the cause of the refusal.
    QTest::newRow("project not in the location") << [&] {
        ProjectContentData d = *ProjectContentData::read(good);
        d.projectId = 77;
        return d.payload();
    }() << true << false << false;
    QTest::newRow("content the project does not hold") << f.payload(1, 40, 30, 5) << true << false << false;
    QTest::newRow("pixel source the project does not hold") << f.payload(252, 40, 30, 3) << true << false << false;
    QTest::newRow("unknown type") << f.payload(253, 40, 30) << true << false << false;
    // The low byte of 0x101 is 1, a valid type, so cutting the value to a byte before checking
    // would let it through.
    QTest::newRow("type beyond a byte") << f.payload(0x101, 40, 30) << true << false << false;
    QTest::newRow("width 0") << f.payload(1, 0, 30) << true << false << false;
    // One more than the largest size allowed.
    QTest::newRow("height beyond 16384") << f.payload(1, 40, 16385) << true << false << false;
    QTest::newRow("negative width") << f.payload(1, -40, 30) << true << false << false;
    f.close();
}

void tst_PanoramaGestures::drops()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, withFormat);
    QFETCH(bool, readOnly);
    QFETCH(bool, created);
    m_show.manager->setReadOnly(readOnly);
    m_scene->setSelection(ids({m_content[0]}));
    QMimeData mime;
    if (withFormat)
        mime.setData(ProjectContentData::mimeType(), payload);
    else
        mime.setText(QStringLiteral("text"));
    const QPoint inside = at(QPointF(200, 100));
    QDragEnterEvent enter(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_view->deliver(&enter);
    QCOMPARE(enter.isAccepted(), created);
    QDragMoveEvent move(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_view->deliver(&move);
    QCOMPARE(move.isAccepted(), created);
    QCOMPARE(m_scene->dropPreview() != nullptr && m_scene->dropPreview()->isVisible(), created);
    // The preview has the size from the payload and is centred on the pointer: 200 - 20 and 100 -
    // 15.
    if (created)
        QCOMPARE(m_scene->dropPreview()->sceneBoundingRect(), QRectF(180, 85, 40, 30));
    // Outside the canvas the drag is not taken and the preview hides.
    QDragMoveEvent outside(at(QPointF(-30, 100)), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_view->deliver(&outside);
    QVERIFY(!outside.isAccepted());
    QVERIFY(!m_scene->dropPreview() || !m_scene->dropPreview()->isVisible());
    // Brings the drag back inside after the excursion, so the drop follows an ordinary move.
    m_view->deliver(&move);
    QDropEvent drop(inside, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    m_view->deliver(&drop);
    // init() made three items; an accepted drop adds one, and a refused one leaves both the scene
    // and the undo stack alone.
    QCOMPARE(int(m_scene->contentItems().size()), created ? 4 : 3);
    QCOMPARE(PanoramaFixture::stack()->count(), created ? 1 : 0);
    // After the drop the preview is gone altogether, not merely hidden, and that holds for refused
    // drops too.
    QVERIFY(!m_scene->dropPreview());
    if (!created)
        return;
    QCOMPARE(PanoramaFixture::stack()->text(0), QStringLiteral("New Panorama Content"));
    // The new item replaces item 0 as the selection, so the first set bit is its id.
    const Archive::ObjectId added = Archive::ObjectId(m_scene->selection().find_first());
    QCOMPARE(selected(), QStringList{QString::number(added)});
    QCOMPARE(PanoramaFixture::storedRect(added), QRect(180, 85, 40, 30));
    QCOMPARE(QApplication::focusWidget(), m_view.get());
}

// Centred on the pointer, 80 x 60 would start at (355, 265) and (-38, -27). The item is shifted
// inwards at full size instead, to 400 - 80 and 300 - 60 for the first and to 0, 0 for the second.
void tst_PanoramaGestures::dropNearTheEdge()
{
    QMimeData mime;
    mime.setData(ProjectContentData::mimeType(), m_show.payload(252, 80, 60));
    for (const QPointF &p : {QPointF(395, 295), QPointF(2, 3)}) {
        QDragEnterEvent enter(at(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m_view->deliver(&enter);
        QDragMoveEvent move(at(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m_view->deliver(&move);
        QVERIFY(move.isAccepted());
        QDropEvent drop(at(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        m_view->deliver(&drop);
    }
    QCOMPARE(PanoramaFixture::stack()->count(), 2);
    QStringList rects;
    // New items have ids above the last one from init(). The comparison below relies on the items
    // coming in ascending id order, so the first drop is listed first.
    for (const auto &entry : m_scene->contentItems())
        if (entry.first > qint32(m_content[2]))
            rects << QStringLiteral("%1,%2").arg(entry.second->rect().x()).arg(entry.second->rect().y());
    QCOMPARE(rects, (QStringList{"320,240", "0,0"}));
}

// Supplies main() with a QApplication, which the view and the menus need. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_PanoramaGestures)
#include "tst_panoramagestures.moc"
