/*
 * Checks the services that an application shell offers to its widgets: restoring a window's place,
 * stamping the clipboard's state and asking for files to open. The tests drive one shared
 * ShellServices instance and hand it stored values through the shared VersionedSettings, so both
 * outlive a single test. For that reason cleanup removes the keys after every test, and
 * initTestCase sets the storage names before the first one.
 */
#include "gui_kit/shellservices.h"
#include "scriptedfilechooser.h"
#include "settings/versionedsettings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

// The plain services keep restored windows on a screen and follow the clipboard.
class tst_ShellServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void storedOnADetachedMonitor();
    void storedOverlappingTheScreen();
    void defaultLargerThanTheScreen();
    void clipboardChangeRenewsTheGeneration();
    void filesToOpenGoThroughTheRememberingDialogs();
};

// Test mode points QStandardPaths at locations apart from the user's own. It and the names are set
// before a test first asks for the settings.
void tst_ShellServices::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("VelmoraTests"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_shellservices"));
}

// QtTest runs this after each test function, failed ones included. defaultLargerThanTheScreen
// depends on it, because it needs a key with no geometry stored.
void tst_ShellServices::cleanup()
{
    VersionedSettings::instance()->remove(QStringLiteral("Geometry/Test"));
    VersionedSettings::instance()->remove(QStringLiteral("File/TestMedia"));
    VersionedSettings::instance()->sync();
}

// The stored corner lies 3000 pixels beyond the primary screen in both directions. The window
// keeps its stored size but is centred on the primary screen.
void tst_ShellServices::storedOnADetachedMonitor()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue("Geometry/Test/Position", area.bottomRight() + QPoint(3000, 3000));
    settings->setValue("Geometry/Test/Size", QSize(200, 100));
    QWidget widget;
    ShellServices::instance()->restoreWidgetGeometry(&widget, "Test", QRect(), nullptr);
    QCOMPARE(widget.size(), QSize(200, 100));
    QRect expected(QPoint(), QSize(200, 100));
    expected.moveCenter(area.center());
    QCOMPARE(widget.pos(), expected.topLeft());
}

void tst_ShellServices::storedOverlappingTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves 51 by 51 pixels of the window on the screen, as bottomRight is the last pixel inside.
    // A partial overlap is enough for the position to be kept as stored, without pulling the
    // window in.
    const QPoint position = area.bottomRight() - QPoint(50, 50);
    VersionedSettings *settings = VersionedSettings::instance();
    settings->setValue("Geometry/Test/Position", position);
    settings->setValue("Geometry/Test/Size", QSize(200, 100));
    QWidget widget;
    ShellServices::instance()->restoreWidgetGeometry(&widget, "Test", QRect(), nullptr);
    QCOMPARE(widget.pos(), position);
}

// With nothing stored the passed rectangle applies, cut to the screen: the width loses its extra
// 500 pixels, the height of 100 fits and stays.
void tst_ShellServices::defaultLargerThanTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget widget;
    ShellServices::instance()->restoreWidgetGeometry(&widget, "Test", QRect(0, 0, area.width() + 500, 100),
                                                     nullptr);
    QCOMPARE(widget.size(), QSize(area.width(), 100));
    QCOMPARE(widget.pos().x(), area.left());
}

// A payload stamped before a copy elsewhere must read as stale afterwards.
void tst_ShellServices::clipboardChangeRenewsTheGeneration()
{
    ShellServices *services = ShellServices::instance();
    const QUuid first = services->clipboardGeneration();
    QVERIFY(!first.isNull());
    QCOMPARE(services->clipboardGeneration(), first);
    // No event loop runs between the copy and the next read, so the new id has to be there at
    // once. Without a change, repeated reads give the same id.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    const QUuid second = services->clipboardGeneration();
    QVERIFY(second != first);
    QCOMPARE(services->clipboardGeneration(), second);
}

// The plain services ask the installed file chooser, filters split, and the chosen file is
// remembered under the key for the next dialog.
void tst_ShellServices::filesToOpenGoThroughTheRememberingDialogs()
{
    QTemporaryDir dir;
    const QString chosen = dir.filePath(QStringLiteral("clip.mp4"));
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    ScriptedFileChooser chooser;
    // One answer per dialog, in order: the first returns the file, the second an empty list.
    chooser.answers = {QStringList{chosen}, QStringList()};
    ShellServices *services = ShellServices::instance();
    const QString filter = QStringLiteral("Media files (*.mp4);;All files (*.*)");
    QCOMPARE(services->chooseFilesToOpen(nullptr, QStringLiteral("Import"), filter, QStringLiteral("File/TestMedia"), true),
             QStringList{chosen});
    QCOMPARE(services->chooseFilesToOpen(nullptr, QStringLiteral("Replace"), filter, QStringLiteral("File/TestMedia"), false),
             QStringList());
    QCOMPARE(chooser.shown.size(), 2);
    QCOMPARE(chooser.shown.at(0).filter, filter);
    // The filter string is split at the double semicolon and its first part is preselected.
    QCOMPARE(chooser.shown.at(0).selectedFilter, QStringLiteral("Media files (*.mp4)"));
    QVERIFY(chooser.shown.at(0).multiple);
    QVERIFY(!chooser.shown.at(1).multiple);
    // The second dialog starts from the file picked in the first, as both use the same key.
    QCOMPARE(chooser.shown.at(1).startPath, chosen);
}

QTEST_MAIN(tst_ShellServices)
#include "tst_shellservices.moc"
