// Where a window comes back: its stored rectangle while it lies on a screen, else centred; the
// default fitted to the screen; maximised again when it was.
#include "shell/windowgeometry.h"

#include "settings/versionedsettings.h"
#include "streams/softwareversion.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

// Checks how a window's rectangle is saved to and restored from a settings store, using widgets
// that are never shown and the primary screen's available area. HintedWidget supplies a chosen
// size hint, which the restore falls back to when neither a usable stored size nor a default is
// given. The table-driven tests share one store and clear its Geometry group before a row writes
// its values, so rows do not see one another's. The inheritance test opens two stores of its own,
// for an older and a newer version.
class HintedWidget : public QWidget
{
public:
    explicit HintedWidget(const QSize &hint) : m_hint(hint) {}
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

} // namespace

class tst_WindowGeometry : public QObject
{
    Q_OBJECT

private:
    // Built in initTestCase() only after the test mode and the application's names are set, and
    // released in cleanupTestCase() once its Geometry group is removed.
    std::unique_ptr<VersionedSettings> m_settings;

    // Leaves out what the desktop reserves, such as panels, so its corner need not be (0, 0).
    QRect screenArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Makes QStandardPaths return test locations in place of the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTest"));
        QCoreApplication::setApplicationName(QStringLiteral("tst_windowgeometry"));
        m_settings = std::make_unique<VersionedSettings>(SoftwareVersion(2, 7, 7, 0));
    }

    void cleanupTestCase()
    {
        m_settings->remove(QStringLiteral("Geometry"));
        m_settings.reset();
    }

    void restore_data()
    {
        QTest::addColumn<QSize>("sizeHint");
        // A null rectangle means that the caller gives no default, which leaves the size hint to
        // decide.
        QTest::addColumn<QRect>("defaultRect");
        // Empty: nothing stored.
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("maximised");
        // Relative to the screen's available area: {-1, -1} in the position means centred.
        QTest::addColumn<QRect>("expected");

        const QRect centred(-1, -1, 0, 0);
        QTest::newRow("nothing stored: size hint centred") << QSize(300, 200) << QRect() << QRect() << false
                                                           << QRect(-1, -1, 300, 200);
        // The negative size in the expected column stands for the size of the available area,
        // which restore() fills in, since the screen is not known here.
        QTest::newRow("nothing stored: large hint shrunk to the screen")
            << QSize(5000, 4000) << QRect() << QRect() << false << QRect(0, 0, -1, -1);
        QTest::newRow("nothing stored: given default kept")
            << QSize(300, 200) << QRect(20, 30, 200, 100) << QRect() << false << QRect(20, 30, 200, 100);
        QTest::newRow("stored on the screen kept") << QSize(300, 200) << QRect() << QRect(40, 50, 320, 240) << false
                                                   << QRect(40, 50, 320, 240);
        // On a screen that starts at (0, 0) the window covers x from -100 to 219 and y from -50 to
        // 189, so a part of 220 by 190 stays visible, and that is enough to keep it.
        QTest::newRow("stored partly on the screen kept")
            << QSize(300, 200) << QRect() << QRect(-100, -50, 320, 240) << false << QRect(-100, -50, 320, 240);
        // Only the position is given up; the stored 320 by 240 must survive, not the hint's 300 by
        // 200.
        QTest::newRow("stored off every screen centred, size kept")
            << QSize(300, 200) << QRect() << QRect(20000, 20000, 320, 240) << false << QRect(-1, -1, 320, 240);
        // For this row restore() checks the window state alone; the expected rectangle is not
        // compared.
        QTest::newRow("maximised again") << QSize(300, 200) << QRect() << QRect(40, 50, 320, 240) << true
                                         << QRect(40, 50, 320, 240);
    }

    void restore()
    {
        QFETCH(QSize, sizeHint);
        QFETCH(QRect, defaultRect);
        QFETCH(QRect, stored);
        QFETCH(bool, maximised);
        QFETCH(QRect, expected);

        const QString name = QString::fromLatin1(QTest::currentDataTag());
        const QString key = windowGeometryKey(name);
        m_settings->remove(QStringLiteral("Geometry"));
        // QRect() is null, so such a row writes none of the three keys, which is a different case
        // from storing an empty size.
        if (!stored.isNull()) {
            m_settings->setValue(key + QStringLiteral("Position"), stored.topLeft());
            m_settings->setValue(key + QStringLiteral("Size"), stored.size());
            m_settings->setValue(key + QStringLiteral("Maximised"), maximised);
        }

        HintedWidget widget(sizeHint);
        restoreWindowGeometry(m_settings.get(), &widget, name, defaultRect, nullptr);

        const QRect area = screenArea();
        QSize size = expected.size();
        if (size.width() < 0)
            size = area.size();
        QPoint position = expected.topLeft();
        // Lines the two centres up in whole pixels. In an 800 by 800 area at (0, 0) the centre is
        // (399, 399), that of a 300 by 200 window is (149, 99), and the window goes to (250, 300).
        if (position == QPoint(-1, -1))
            position = QRect(QPoint(0, 0), size).translated(area.center() - QRect(QPoint(0, 0), size).center()).topLeft();
        if (maximised) {
            QVERIFY(widget.windowState() & Qt::WindowMaximized);
        } else {
            // The widget is never shown, so no window manager has moved it and pos() is what the
            // restore set.
            QCOMPARE(widget.pos(), position);
            QCOMPARE(widget.size(), size);
            QVERIFY(!(widget.windowState() & Qt::WindowMaximized));
        }
    }

    // The settings file is text anyone may edit: each row spoils one value.
    void unusableStoredValues_data()
    {
        QTest::addColumn<QVariant>("position");
        QTest::addColumn<QVariant>("size");
        // Relative to the screen's available area: {-1, -1} means centred.
        QTest::addColumn<QRect>("expected");

        const QVariant place = QPoint(40, 50);
        const QVariant size = QSize(320, 240);
        // An unusable size must not cost the position: this row and the next three expect the
        // stored corner (40, 50) with the size hint's 300 by 200.
        QTest::newRow("size of the wrong type")
            << place << QVariant(QStringLiteral("big")) << QRect(40, 50, 300, 200);
        QTest::newRow("negative size") << place << QVariant(QSize(-320, -240)) << QRect(40, 50, 300, 200);
        QTest::newRow("no height") << place << QVariant(QSize(320, 0)) << QRect(40, 50, 300, 200);
        QTest::newRow("far larger than every screen") << place << QVariant(QSize(1000000, 1000000))
                                                      << QRect(40, 50, 300, 200);
        // The counterpart of the row before: being larger than the screen is not by itself a
        // reason to drop a stored size.
        QTest::newRow("a little larger than the screen kept") << place << QVariant(QSize(900, 700))
                                                              << QRect(40, 50, 900, 700);
        QTest::newRow("position of the wrong type")
            << QVariant(QStringLiteral("left")) << size << QRect(-1, -1, 320, 240);
        // The rectangle itself still fits, its right edge being 2147483000 + 319 = 2147483319,
        // below the int limit of 2147483647. Adding its two edges to find the centre would not fit
        // in an int, so this row and the next catch arithmetic that overflows.
        QTest::newRow("position at the end of the coordinates")
            << QVariant(QPoint(2147483000, 2147483000)) << size << QRect(-1, -1, 320, 240);
        QTest::newRow("position at the start of the coordinates")
            << QVariant(QPoint(-2147483000, -2147483000)) << size << QRect(-1, -1, 320, 240);
    }

    void unusableStoredValues()
    {
        QFETCH(QVariant, position);
        QFETCH(QVariant, size);
        QFETCH(QRect, expected);

        const QString name = QStringLiteral("spoilt");
        const QString key = windowGeometryKey(name);
        // The rows share the name "spoilt", so the previous row's values have to go first.
        m_settings->remove(QStringLiteral("Geometry"));
        m_settings->setValue(key + QStringLiteral("Position"), position);
        m_settings->setValue(key + QStringLiteral("Size"), size);
        m_settings->setValue(key + QStringLiteral("Maximised"), false);

        // The default: the size hint centred on the screen.
        HintedWidget widget(QSize(300, 200));
        restoreWindowGeometry(m_settings.get(), &widget, name, QRect(), nullptr);

        const QRect area = screenArea();
        const QSize expectedSize = expected.size();
        QPoint expectedPosition = expected.topLeft();
        if (expectedPosition == QPoint(-1, -1)) {
            QRect centred(QPoint(0, 0), expectedSize);
            centred.moveCenter(area.center());
            // A wrong-typed position takes the default's corner, which centres the hint.
            if (!position.canConvert<QPoint>()) {
                // In an 800 by 800 area at (0, 0) the hint's corner is (250, 300), whereas a
                // centred 320 by 240 window would have (240, 280). The stored size is thus placed
                // at a corner worked out for another size. Positions that are QPoints but lie off
                // the screen skip this step and are centred by their own size.
                QRect hint(QPoint(0, 0), QSize(300, 200));
                hint.moveCenter(area.center());
                centred.moveTopLeft(hint.topLeft());
            }
            expectedPosition = centred.topLeft();
        }
        QCOMPARE(widget.size(), expectedSize);
        QCOMPARE(widget.pos(), expectedPosition);
    }

    void saveThenRestore()
    {
        HintedWidget saved(QSize(300, 200));
        saved.move(60, 70);
        saved.resize(333, 222);
        saveWindowGeometry(m_settings.get(), &saved, QStringLiteral("1"));
        // The keys are spelled out here, not built with windowGeometryKey(), so a change to the
        // stored layout shows up even if saving and restoring still agree with each other.
        QCOMPARE(m_settings->value(QStringLiteral("Geometry/1/Position")).toPoint(), QPoint(60, 70));
        QCOMPARE(m_settings->value(QStringLiteral("Geometry/1/Size")).toSize(), QSize(333, 222));
        QCOMPARE(m_settings->value(QStringLiteral("Geometry/1/Maximised")).toBool(), false);

        // The hint differs from the saved size, so falling back to the default cannot pass for a
        // restore.
        HintedWidget restored(QSize(100, 100));
        restoreWindowGeometry(m_settings.get(), &restored, QStringLiteral("1"), QRect(), nullptr);
        QCOMPARE(restored.geometry(), QRect(60, 70, 333, 222));
    }

    // A newer software version finds the place an older one stored, through inheritance.
    void olderVersionsPlaceIsInherited()
    {
        const QString name = QStringLiteral("7");
        {
            // Written and synced in a scope of its own, so the older store is closed before the
            // newer one is opened.
            VersionedSettings older(SoftwareVersion(2, 6, 0, 0));
            HintedWidget saved(QSize(300, 200));
            saved.move(70, 80);
            saved.resize(345, 234);
            saveWindowGeometry(&older, &saved, name);
            older.sync();
        }
        VersionedSettings newer(SoftwareVersion(2, 8, 0, 0));
        // The newer version holds no position of its own, so the rectangle restored below can only
        // come from the older one's values.
        QVERIFY(!newer.contains(QStringLiteral("Geometry/7/Position")));
        HintedWidget restored(QSize(100, 100));
        restoreWindowGeometry(&newer, &restored, name, QRect(), nullptr);
        QCOMPARE(restored.geometry(), QRect(70, 80, 345, 234));
        newer.remove(QStringLiteral("Geometry"), true);
        newer.sync();
    }

    void keys()
    {
        // The key ends with a slash because callers append "Position", "Size" or "Maximised"
        // directly. An empty name adds no second slash.
        QCOMPARE(windowGeometryKey(QStringLiteral("LaunchDialog")), QStringLiteral("Geometry/LaunchDialog/"));
        QCOMPARE(windowGeometryKey(QString()), QStringLiteral("Geometry/"));
    }
};

// Widgets need a full application object, which a guiless main would not create.
QTEST_MAIN(tst_WindowGeometry)
#include "tst_windowgeometry.moc"
