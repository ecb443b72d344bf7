/*
 * Checks the tab list, the current tab and the views by id that a plan state holds, first in
 * memory and then through streams. A minimal subclass makes the abstract class instantiable and is
 * registered under its type code once, before any test reads it back. The stream tests write
 * hand-laid fields or a whole object to a file in a temporary directory, read a new object from it
 * and compare the two through the getters.
 */
#include "lx_objects/abstractplanstate.h"

#include "streamfiletesthelpers.h"

#include <QtTest>

namespace {

constexpr quint32 Sentinel = 0xC0FFEE;
constexpr quint32 TestCode = 60030;

// The smallest concrete plan state, for reading and writing the shared part.
class PlanState : public AbstractPlanState
{
public:
    // This must stay the code that initTestCase() registers, since the stored-layout test passes
    // the same code to its reading helper.
    quint32 typeId() const override { return TestCode; }
    // The copy constructor carries the inherited members over. The caller owns the returned
    // object; the clone test hands it to a unique_ptr at once.
    PlanState *clone() const override { return new PlanState(*this); }
};

} // namespace

class tst_PlanState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void defaults();
    void insertAndRemoveTabs_data();
    void insertAndRemoveTabs();
    void views();
    void readsTheStoredLayout_data();
    void readsTheStoredLayout();
    void roundTrip_data();
    void roundTrip();
    void cloneCopiesAllThree();

private:
    // Replaced before each test function and data row. The reset deletes the previous directory
    // with its files, so no row can read a file left by another.
    QScopedPointer<QTemporaryDir> m_dir;
};

void tst_PlanState::initTestCase()
{
    Archive::Registry::registerClass<PlanState, Archive::ObjectBase>(TestCode, QStringLiteral("TestPlanState"));
}

void tst_PlanState::init()
{
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void tst_PlanState::defaults()
{
    const PlanState state;
    QVERIFY(state.tabs().isEmpty());
    QCOMPARE(state.currentTab(), -1);
    QVERIFY(state.views().empty());
    // A view starts at (0, 0) with the flag off, so the flag and not the coordinates tells an
    // unset position from one saved at the origin.
    const PlanTransformData view;
    QCOMPARE(view.zoom, 100);
    QCOMPARE(view.position, QPointF(0, 0));
    QVERIFY(!view.hasPosition);
}

void tst_PlanState::insertAndRemoveTabs_data()
{
    QTest::addColumn<qint32>("current");
    QTest::addColumn<qint32>("removed");
    QTest::addColumn<QVector<qint32>>("tabs");
    QTest::addColumn<qint32>("newCurrent");
    // The rows start from tabs 10, 20, 30. Removing the current 20 at index 1 leaves 30 at that
    // index, so 30 takes over. Removing the current 30 at index 2 leaves nothing there, so the
    // last tab, 20, does.
    QTest::newRow("current in the middle: the next takes over") << 20 << 20 << QVector<qint32>{10, 30} << 30;
    QTest::newRow("current last: the new last") << 30 << 30 << QVector<qint32>{10, 20} << 20;
    QTest::newRow("another tab: current kept") << 20 << 10 << QVector<qint32>{20, 30} << 20;
    QTest::newRow("not open: nothing") << 20 << 99 << QVector<qint32>{10, 20, 30} << 20;
}

void tst_PlanState::insertAndRemoveTabs()
{
    QFETCH(qint32, current);
    QFETCH(qint32, removed);
    QFETCH(QVector<qint32>, tabs);
    QFETCH(qint32, newCurrent);
    PlanState state;
    // quint32(-1) lies far past the end of the empty list, yet the tab is taken in. The next two
    // go in front of it: {30}, {10, 30}, {10, 20, 30}.
    state.insertTab(quint32(-1), 30);
    state.insertTab(0, 10);
    state.insertTab(1, 20);
    QCOMPARE(state.tabs(), (QVector<qint32>{10, 20, 30}));
    state.setCurrentTab(current);
    state.removeTab(removed);
    QCOMPARE(state.tabs(), tabs);
    QCOMPARE(state.currentTab(), newCurrent);
}

void tst_PlanState::views()
{
    PlanState state;
    // With a single tab there is no neighbour to take over, so the current tab falls back to -1.
    state.insertTab(0, 4);
    state.setCurrentTab(4);
    state.removeTab(4);
    QCOMPARE(state.currentTab(), -1);

    PlanTransformData view;
    QVERIFY(!state.findView(3, view));
    // A setter creates the entry when the id has none, and no tab 3 need be open. The zoom alone
    // leaves hasPosition off; the position set afterwards turns it on and keeps zoom 250. Id 7,
    // created by its position, shows the default zoom of 100.
    state.setViewZoom(3, 250);
    QVERIFY(state.findView(3, view));
    QCOMPARE(view.zoom, 250);
    QVERIFY(!view.hasPosition);
    state.setViewPosition(3, QPointF(1.5, -2));
    state.setViewPosition(7, QPointF(4, 4));
    QVERIFY(state.findView(3, view));
    QCOMPARE(view.zoom, 250);
    QCOMPARE(view.position, QPointF(1.5, -2));
    QVERIFY(view.hasPosition);
    QVERIFY(state.findView(7, view));
    QCOMPARE(view.zoom, 100);
}

// Written field by field: the tab vector, the current tab and the map of views; before
// version 32 a view has no flag and its position counts as saved.
void tst_PlanState::readsTheStoredLayout_data()
{
    QTest::addColumn<quint16>("version");
    // 31 and 32 sit on either side of the layout change, so a version check that is off by one
    // fails one of these rows.
    QTest::newRow("version 31") << quint16(31);
    QTest::newRow("version 32") << quint16(32);
    QTest::newRow("current") << quint16(275);
}

void tst_PlanState::readsTheStoredLayout()
{
    QFETCH(quint16, version);
    const std::unique_ptr<PlanState> state = StreamFileTest::readWrittenObject<PlanState>(
        m_dir->filePath(QStringLiteral("state.tolm")), version,
        [&](OutStream &out) {
            out.writeOpeningTag(6, true);
            // The count comes first, then the ids. They are read as signed, so 0xFFFFFFFF comes
            // back as -1.
            out << quint32(2) << quint32(5) << quint32(0xFFFFFFFF);
            out.writeClosingTag(6);
            out << quint32(5);
            out.writeOpeningTag(8, true);
            out << quint32(1) << quint32(5);
            out.writeOpeningTag(165, true);
            out << quint32(80) << QPointF(3, 4);
            // The stored flag is false while the position is set. Version 32 must therefore give
            // hasPosition false and version 31 must give true, although both carry the same point.
            if (version >= 32)
                out << false;
            out.writeClosingTag(165);
            out.writeClosingTag(8);
        },
        TestCode);
    QVERIFY(state);
    QCOMPARE(state->tabs(), (QVector<qint32>{5, -1}));
    QCOMPARE(state->currentTab(), 5);
    PlanTransformData view;
    QVERIFY(state->findView(5, view));
    QCOMPARE(view.zoom, 80);
    QCOMPARE(view.position, QPointF(3, 4));
    QCOMPARE(view.hasPosition, version < 32);
}

void tst_PlanState::roundTrip_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("binary") << false;
    QTest::newRow("text") << true;
}

void tst_PlanState::roundTrip()
{
    QFETCH(bool, text);
    PlanState state;
    state.insertTab(0, 2);
    state.insertTab(1, 9);
    state.setCurrentTab(9);
    state.setViewPosition(2, QPointF(-10, 20));
    state.setViewZoom(9, 400);
    auto write = [&](OutStream &out) {
        out.writeObject(&state);
        // Read back straight after the object, this value exposes a reader that takes more or less
        // than the writer put out.
        out << Sentinel;
    };
    auto read = [&](InStream &in) {
        const std::unique_ptr<PlanState> back = in.readObjectAs<PlanState>();
        quint32 after = 0;
        in >> after;
        QCOMPARE(after, Sentinel);
        QCOMPARE(back->tabs(), state.tabs());
        QCOMPARE(back->currentTab(), 9);
        QVERIFY(back->views() == state.views());
    };
    const QString path = m_dir->filePath(QStringLiteral("state"));
    StreamFileTest::writeThenReadIn(text, path, write, read);
}

void tst_PlanState::cloneCopiesAllThree()
{
    // All three parts get values other than their defaults, so a copy that dropped one would not
    // compare equal.
    PlanState state;
    state.insertTab(0, 2);
    state.setCurrentTab(2);
    state.setViewZoom(2, 50);
    const std::unique_ptr<PlanState> copy(state.clone());
    QCOMPARE(copy->tabs(), state.tabs());
    QCOMPARE(copy->currentTab(), 2);
    QVERIFY(copy->views() == state.views());
}

QTEST_GUILESS_MAIN(tst_PlanState)
#include "tst_planstate.moc"
