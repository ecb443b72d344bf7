/*
 * Exercises how the size of one splitter pane is remembered across runs. The tests follow one
 * path: a splitter is registered with a pane, a settings key and a default, restoreSizes() applies
 * the stored size or the default, a drag changes it, and saveSizes() or the splitter's destruction
 * writes it back. All of them go through the one shared VersionedSettings instance, so what a test
 * stores has to be removed before the next one runs.
 */
#include "gui_kit/splittergeometrymanager.h"
#include "settings/versionedsettings.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSplitter>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A two-pane splitter whose handle the test can drag as a user would. As in the views, the
// pane whose size is remembered keeps it and the other takes the rest.
class TestSplitter : public QSplitter
{
public:
    // A stretch factor of 0 lets the pane keep its size when the splitter is resized. With two
    // panes, 1 - rememberedPane is the index of the other one, so 1 gives 0 and 0 gives 1.
    explicit TestSplitter(int rememberedPane = 0)
    {
        addWidget(new QLabel(QStringLiteral("first")));
        addWidget(new QLabel(QStringLiteral("second")));
        setStretchFactor(rememberedPane, 0);
        setStretchFactor(1 - rememberedPane, 1);
        resize(400, 100);
        show();
    }
    // moveSplitter() is protected in QSplitter, hence this wrapper. Unlike setSizes() it emits
    // splitterMoved, as a real drag does. Handle 1 is the one between the panes; handle 0 is
    // hidden.
    void dragHandleTo(int position) { moveSplitter(position, 1); }
};

const QString key = QStringLiteral("Test/SplitterWidth");

} // namespace

class tst_SplitterGeometryManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode and the test's own names are set before the settings are first used here, so
        // that paths derived from them do not lead to the user's real files.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_splittergeometrymanager"));
    }

    void cleanup()
    {
        // A leftover value would make the "nothing stored" row read it instead of the default.
        VersionedSettings::instance()->remove(key);
        VersionedSettings::instance()->remove(QStringLiteral("Test/Other"));
    }

    void restoresTheStoredSize_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing stored: the default") << QVariant() << 100;
        QTest::newRow("a number") << QVariant(130) << 130;
        // The default covers a missing key only. A stored "abc" converts to the number 0, and the
        // pane is collapsed.
        QTest::newRow("a text that is no number") << QVariant(QStringLiteral("abc")) << 0;
    }

    void restoresTheStoredSize()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, size);
        // An invalid variant stands for a key that is absent, so nothing is written for it.
        if (stored.isValid())
            VersionedSettings::instance()->setValue(key, stored);
        TestSplitter splitter;
        SplitterGeometryManager manager;
        manager.registerSplitter(&splitter, 0, key, 100);
        manager.restoreSizes();
        QCOMPARE(splitter.sizes().value(0), size);
    }

    void movedSizeSurvivesANewManager_data()
    {
        QTest::addColumn<int>("pane");
        QTest::newRow("first pane") << 0;
        QTest::newRow("second pane") << 1;
    }

    void movedSizeSurvivesANewManager()
    {
        QFETCH(int, pane);
        // Lives outside the block below, whose end destroys the first splitter and manager before
        // the second pair is made.
        int moved = 0;
        {
            TestSplitter splitter(pane);
            SplitterGeometryManager manager;
            manager.registerSplitter(&splitter, pane, key, 100);
            manager.restoreSizes();
            splitter.dragHandleTo(150);
            // The real size is read back rather than assumed: 150 is the handle's position, so for
            // the second pane the size is what remains of the 400 px after it and the handle.
            moved = splitter.sizes().value(pane);
            QVERIFY(moved != 100);
            // Dragging alone stores nothing; the value appears with saveSizes().
            QVERIFY(!VersionedSettings::instance()->contains(key));
            manager.saveSizes();
            QCOMPARE(VersionedSettings::instance()->value(key).toInt(), moved);
        }
        TestSplitter splitter(pane);
        SplitterGeometryManager manager;
        manager.registerSplitter(&splitter, pane, key, 100);
        manager.restoreSizes();
        QCOMPARE(splitter.sizes().value(pane), moved);
    }

    void secondRegistrationKeepsTheFirst()
    {
        VersionedSettings::instance()->setValue(key, 120);
        VersionedSettings::instance()->setValue(QStringLiteral("Test/Other"), 60);
        TestSplitter splitter;
        SplitterGeometryManager manager;
        manager.registerSplitter(&splitter, 0, key, 100);
        // The same splitter again, with another pane and key. Were this one to win, the second
        // pane would get 60 and the first far more than the 120 expected below.
        manager.registerSplitter(&splitter, 1, QStringLiteral("Test/Other"), 50);
        manager.restoreSizes();
        QCOMPARE(splitter.sizes().value(0), 120);
    }

    void destroyedSplitterLeavesWithItsSizeSaved()
    {
        // Declared before the survivor, so the survivor is destroyed first, while the manager
        // still exists.
        SplitterGeometryManager manager;
        TestSplitter survivor;
        manager.registerSplitter(&survivor, 0, QStringLiteral("Test/Other"), 80);
        auto *splitter = new TestSplitter;
        manager.registerSplitter(splitter, 0, key, 100);
        splitter->dragHandleTo(170);
        // Must be read before the delete, since the size has to be compared with what the
        // destruction stored.
        const int moved = splitter->sizes().value(0);
        delete splitter;

        QVERIFY(!manager.isRegistered(splitter));
        QCOMPARE(VersionedSettings::instance()->value(key).toInt(), moved);
        // Both calls go over the registrations after one splitter is gone. Nothing is stored for
        // the survivor yet, so it gets its default of 80.
        manager.restoreSizes();
        manager.saveSizes();
        QCOMPARE(survivor.sizes().value(0), 80);
    }
};

QTEST_MAIN(tst_SplitterGeometryManager)
#include "tst_splittergeometrymanager.moc"
