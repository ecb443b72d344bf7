/*
 * Checks a main window from the outside: its default placement, its two overlays, its layout and
 * minimum size, how it takes and releases views, and its shortcuts. Each test starts from a bare
 * window made by init(), and those that need the tab bar and toolbar call buildWindow() before
 * showing it. Geometry is compared in window coordinates, so those tests first wait for the window
 * to be exposed. Tests that depend on constructor input replace the window with a new one, and
 * cleanup() puts back the shared application palette.
 */
#include "gui_kit/progressoverlaywidget.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/themeinstallation.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/tessaronviewtabbar.h"
#include "shellwidgets/veskwindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_VeskWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs init() and cleanup() around every test function, and around every row of a
    // data-driven one, so no window state carries over between rows.
    void init();
    void cleanup();
    void defaultGeometry_data();
    void defaultGeometry();
    void aWindowEvenWithAParent();
    void overlaysHiddenAtConstruction();
    void progressOverlayFollowsProgress();
    void dimPalette_data();
    void dimPalette();
    void dimmingCoversTheWindow();
    void layout();
    void minimumSize();
    void viewsComeAndGo();
    void viewDeletedByItsOwner();
    void windowActionsWorkWhileActive();

private:
    // A window laid out as the GUI manager lays it out, at a size where nothing is squeezed.
    void buildWindow();

    // Owned here so that a test can replace it, as dimPalette() and windowActionsWorkWhileActive()
    // do when the constructor has to see other conditions.
    std::unique_ptr<VeskWindow> window;
    // Non-owning, like toolbar: null until buildWindow() runs, then a child of the window and
    // valid only as long as that window lives.
    TessaronViewTabBar *bar = nullptr;
    MainToolbar *toolbar = nullptr;
    // Copy of the themed palette, used by cleanup() to undo what dimPalette() changes
    // application-wide.
    QPalette applicationPalette;
};

namespace {

// Three different channel values, so a swapped or dropped channel would show in the comparison.
const QColor Shade(0x12, 0x34, 0x56);

QRect geometryIn(const QWidget *widget, const QWidget *window)
{
    // mapTo() needs the window to be an ancestor of the widget. It gives a position in window
    // coordinates at any nesting depth, which makes widgets with different parents comparable.
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

void tst_VeskWindow::initTestCase()
{
    // The theme goes in before the palette is copied, so that cleanup() restores the themed
    // colours and not Qt's defaults.
    installTheme(false);
    applicationPalette = QApplication::palette();
}

void tst_VeskWindow::init()
{
    window = std::make_unique<VeskWindow>();
}

void tst_VeskWindow::cleanup()
{
    // Destroys the bar and toolbar along with the window once they have been laid out, so both
    // pointers are cleared straight after.
    window.reset();
    bar = nullptr;
    toolbar = nullptr;
    QApplication::setPalette(applicationPalette);
}

void tst_VeskWindow::buildWindow()
{
    // Created without a parent; setUpLayout() makes both children of the window, which layout()
    // checks.
    bar = new TessaronViewTabBar;
    toolbar = new MainToolbar;
    toolbar->addAction(QStringLiteral("Undo"));
    toolbar->addAction(QStringLiteral("Redo"));
    window->setUpLayout(bar, toolbar);
    window->resize(1200, 900);
}

void tst_VeskWindow::defaultGeometry_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("expected");

    // The expected size is at most 1024 x 768, with 30 pixels kept free above for a title bar.
    // Here x is (1920 - 1024) / 2 = 448, and y is 30 + (1040 - 30 - 768) / 2 = 151.
    QTest::newRow("1920 x 1040") << QRect(0, 0, 1920, 1040) << QRect(448, 151, 1024, 768);
    // Only 768 - 30 = 738 pixels of height remain, so the height shrinks and y stays at 30, while
    // the width still fits and is centred.
    QTest::newRow("1366 x 768, no panel") << QRect(0, 0, 1366, 768) << QRect(171, 30, 1024, 738);
    QTest::newRow("1280 x 720") << QRect(0, 0, 1280, 720) << QRect(128, 30, 1024, 690);
    QTest::newRow("exactly 1024 x 768 and a title bar") << QRect(0, 0, 1024, 798) << QRect(0, 30, 1024, 768);
    QTest::newRow("smaller both ways") << QRect(0, 0, 800, 600) << QRect(0, 30, 800, 570);
    // Three pixels are spare each way, 1027 - 1024 and 801 - 798. Half of that rounds down to 1,
    // giving x = 1 and y = 31.
    QTest::newRow("odd room rounds down") << QRect(0, 0, 1027, 801) << QRect(1, 31, 1024, 768);
    // This row and the next two move the origin of the available area; the result must move with
    // it, here 151 + 40 = 191.
    QTest::newRow("below a top panel") << QRect(0, 40, 1920, 1040) << QRect(448, 191, 1024, 768);
    QTest::newRow("screen right of another") << QRect(1920, 0, 1280, 720) << QRect(2048, 30, 1024, 690);
    QTest::newRow("screen left of the origin") << QRect(-1280, 0, 1280, 1024) << QRect(-1152, 143, 1024, 768);
}

void tst_VeskWindow::defaultGeometry()
{
    QFETCH(QRect, available);
    QFETCH(QRect, expected);
    QCOMPARE(VeskWindow::defaultGeometry(available), expected);
}

void tst_VeskWindow::aWindowEvenWithAParent()
{
    QWidget primary;
    // A QWidget with a parent is normally embedded in it, so isWindow() holds only if the window
    // flag is set. Declared after primary, it is destroyed first, and the parent never tries to
    // delete a stack object.
    VeskWindow secondary(&primary);
    QCOMPARE(secondary.parentWidget(), &primary);
    QVERIFY(secondary.isWindow());
}

void tst_VeskWindow::overlaysHiddenAtConstruction()
{
    buildWindow();
    // Showing a parent also shows every child not explicitly hidden, so the overlays are checked
    // after this call and not before.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->progressOverlay()->isHidden());
    QVERIFY(window->dimOverlay()->isHidden());
    QCOMPARE(window->progressOverlay()->parentWidget(), window.get());
    QCOMPARE(window->dimOverlay()->parentWidget(), window.get());
}

void tst_VeskWindow::progressOverlayFollowsProgress()
{
    buildWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    ProgressOverlayWidget *overlay = window->progressOverlay();

    // A total of zero still counts as progress under way: the overlay appears, and goes only when
    // the done count reaches a real total, as with 10 of 10 below.
    overlay->setProgress(0, 0);
    QVERIFY(overlay->isVisible());
    overlay->setProgress(3, 10);
    QVERIFY(overlay->isVisible());
    // Over everything the window shows.
    QWidget *top = window->childAt(window->rect().center());
    // childAt() returns the deepest child at the point, which may be a widget inside the overlay,
    // so an ancestor match counts too.
    QVERIFY(top == overlay || overlay->isAncestorOf(top));
    QCOMPARE(overlay->geometry(), window->rect());
    overlay->setProgress(10, 10);
    QVERIFY(overlay->isHidden());
}

void tst_VeskWindow::dimPalette_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("Active") << int(QPalette::Active);
    QTest::newRow("Inactive") << int(QPalette::Inactive);
    QTest::newRow("Disabled") << int(QPalette::Disabled);
}

void tst_VeskWindow::dimPalette()
{
    QFETCH(int, group);
    QPalette palette = applicationPalette;
    palette.setColor(QPalette::Dark, Shade);
    // A disabled shade of its own, which the overlay must not take: it follows the current group.
    palette.setColor(QPalette::Disabled, QPalette::Dark, Qt::red);
    QApplication::setPalette(palette);
    // The window from init() was constructed under the unmodified palette, so a new one is built
    // now that the changed palette is in place.
    window = std::make_unique<VeskWindow>();

    const QPalette dim = window->dimOverlay()->palette();
    QColor expected = Shade;
    // Half transparent, so the dimmed content stays visible through the shade.
    expected.setAlpha(128);
    QCOMPARE(dim.color(QPalette::ColorGroup(group), QPalette::Window), expected);
    // Only the background changes.
    QCOMPARE(dim.color(QPalette::ColorGroup(group), QPalette::Text),
             window->palette().color(QPalette::ColorGroup(group), QPalette::Text));
    QVERIFY(window->dimOverlay()->autoFillBackground());
}

void tst_VeskWindow::dimmingCoversTheWindow()
{
    buildWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->setView(new QLabel(QStringLiteral("header")), new QLabel(QStringLiteral("view")));

    window->setDimmed(true);
    QVERIFY(window->dimOverlay()->isVisible());
    QCOMPARE(window->dimOverlay()->geometry(), window->rect());
    // The centre, a point near the top left and the last pixel at the bottom right must all hit
    // the overlay, which proves that it is stacked above the bar, the toolbar and the view set
    // just before.
    for (const QPoint &point : {window->rect().center(), QPoint(2, 2), window->rect().bottomRight()})
        QCOMPARE(window->childAt(point), window->dimOverlay());

    window->setDimmed(false);
    QVERIFY(window->dimOverlay()->isHidden());
}

void tst_VeskWindow::layout()
{
    buildWindow();
    auto *header = new QLabel(QStringLiteral("header"));
    auto *view = new QLabel(QStringLiteral("view"));
    window->setView(header, view);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QCOMPARE(bar->parentWidget(), window.get());
    QCOMPARE(toolbar->parentWidget(), window.get());
    QCOMPARE(view->parentWidget(), window->contentArea());
    const QRect barRect = geometryIn(bar, window.get());
    const QRect headerRect = geometryIn(header, window.get());
    const QRect toolbarRect = geometryIn(toolbar, window.get());
    const QRect contentRect = geometryIn(window->contentArea(), window.get());

    // The bar down the whole left side.
    QCOMPARE(barRect.left(), 0);
    QCOMPARE(barRect.top(), 0);
    QCOMPARE(barRect.height(), window->height());
    // Header bar then toolbar in one row, the toolbar at the right edge.
    QVERIFY(headerRect.left() > barRect.right());
    QVERIFY(toolbarRect.left() > headerRect.right());
    // QRect::right() is left + width - 1, so the last column of a 1200 pixel wide window is 1199.
    QCOMPARE(toolbarRect.right(), window->width() - 1);
    // The content fills the rest, under the row.
    QVERIFY(contentRect.top() > std::max(headerRect.bottom(), toolbarRect.bottom()));
    QVERIFY(contentRect.left() > barRect.right());
    QCOMPARE(contentRect.right(), window->width() - 1);
    QCOMPARE(contentRect.bottom(), window->height() - 1);
    QCOMPARE(view->size(), window->contentArea()->size());
}

void tst_VeskWindow::minimumSize()
{
    buildWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->resize(100, 100);
    // The minimum may be enforced only once events are processed, so this polls until the window
    // has left the requested 100 x 100.
    QTRY_VERIFY(window->width() != 100 || window->height() != 100);
    // The tab bar's width comes on top of the scaled 780, so the minimum applies to the area
    // beside the bar.
    QVERIFY(window->width() >= bar->width() + int(dpiScaled(780)));
    QVERIFY(window->height() >= int(dpiScaled(520)));
}

void tst_VeskWindow::viewsComeAndGo()
{
    buildWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The owners keep them; the window only shows them.
    std::unique_ptr<QWidget> header1 = std::make_unique<QLabel>(QStringLiteral("header 1"));
    std::unique_ptr<QWidget> view1 = std::make_unique<QLabel>(QStringLiteral("view 1"));
    std::unique_ptr<QWidget> view2 = std::make_unique<QLabel>(QStringLiteral("view 2"));

    window->setView(header1.get(), view1.get());
    QCOMPARE(window->headerBar(), header1.get());
    QCOMPARE(window->viewWidget(), view1.get());
    QCOMPARE(window->headerRow()->indexOf(header1.get()), 0);
    QCOMPARE(window->headerRow()->indexOf(toolbar), 1);
    QVERIFY(view1->isVisible());

    // A view without a header bar replaces both.
    window->setView(nullptr, view2.get());
    QCOMPARE(header1->parentWidget(), nullptr);
    QCOMPARE(view1->parentWidget(), nullptr);
    QVERIFY(header1->isHidden());
    QVERIFY(view1->isHidden());
    QCOMPARE(window->headerBar(), nullptr);
    QCOMPARE(window->headerRow()->indexOf(toolbar), 0);
    QVERIFY(view2->isVisible());

    window->detachView();
    QCOMPARE(view2->parentWidget(), nullptr);
    QCOMPARE(window->viewWidget(), nullptr);
    QCOMPARE(window->contentGrid()->count(), 0);
}

void tst_VeskWindow::viewDeletedByItsOwner()
{
    buildWindow();
    auto *view = new QLabel(QStringLiteral("view"));
    window->setView(nullptr, view);
    // The owner deletes a view that is still set. The window must forget it, and the detachView()
    // and setView() calls that follow must cope with there being nothing to release.
    delete view;
    QCOMPARE(window->viewWidget(), nullptr);
    window->detachView();
    window->setView(nullptr, nullptr);
    QCOMPARE(window->contentGrid()->count(), 0);
}

void tst_VeskWindow::windowActionsWorkWhileActive()
{
    QAction save(QStringLiteral("Save"));
    save.setShortcut(QKeySequence(Qt::CTRL + Qt::Key_S));
    // The actions are handed over in the constructor, so the window from init() cannot be used
    // here.
    window = std::make_unique<VeskWindow>(nullptr, QList<QAction *>{&save});
    buildWindow();
    QSignalSpy triggered(&save, &QAction::triggered);

    window->show();
    // A shortcut with the default window context fires only in the active window, so activation is
    // requested and awaited before the key is sent.
    QApplication::setActiveWindow(window.get());
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    // Exactly one: a shortcut registered twice would be ambiguous, and Qt would not trigger the
    // action.
    QCOMPARE(triggered.count(), 1);
}

QTEST_MAIN(tst_VeskWindow)
#include "tst_veskwindow.moc"
