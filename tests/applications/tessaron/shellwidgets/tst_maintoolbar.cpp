/*
 * Checks a toolbar inside a real, shown window, because layout positions and visibility are only
 * meaningful there. Qt Test runs init and cleanup around each test and each data row, so every
 * case starts from a new window whose toolbar holds a single Help action. The layout tests compare
 * widget geometry straight after a change, and the arrow test compares rendered images instead of
 * reading properties.
 */
#include "gui_kit/themeinstallation.h"
#include "shellwidgets/maintoolbar.h"
#include "shellwidgets/toolbuttonnomenuarrow.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_MainToolbar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sizePolicy();
    void changesAreLaidOutAtOnce_data();
    void changesAreLaidOutAtOnce();
    void menuButton();
    void menuButtonHasNoArrow();

private:
    std::unique_ptr<QWidget> window;
    // Not an owning pointer: adding the toolbar to the window's layout makes it a child of the
    // window, which deletes it.
    MainToolbar *toolbar = nullptr;
};

namespace {

// Gives the button a fixed size, icon and style and returns its rendering, so that two results can
// differ only through the button's class and the menu. A null menu leaves the popup mode alone.
QImage look(QToolButton *button, QMenu *menu)
{
    button->setIcon(QIcon(QStringLiteral("vlmr:/icons/menu.svg")));
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    }
    return button->grab().toImage();
}

} // namespace

void tst_MainToolbar::initTestCase()
{
    installTheme(false);
}

void tst_MainToolbar::init()
{
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    toolbar = new MainToolbar;
    layout->addWidget(toolbar);
    layout->addStretch();
    // Gives the tests an action to insert in front of; inserted actions go before it, so Help
    // stays the last action.
    toolbar->addAction(QStringLiteral("Help"));
    window->resize(400, 100);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_MainToolbar::cleanup()
{
    window.reset();
    toolbar = nullptr;
}

void tst_MainToolbar::sizePolicy()
{
    QCOMPARE(toolbar->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(toolbar->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
}

void tst_MainToolbar::changesAreLaidOutAtOnce_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("added") << "add";
    QTest::newRow("shown again") << "show";
    QTest::newRow("hidden") << "hide";
}

// What a plain toolbar would only do on the next turn of the event loop; no events are processed
// between the change and the checks.
void tst_MainToolbar::changesAreLaidOutAtOnce()
{
    QFETCH(QString, change);

    // Lives on the stack: its destructor takes it off the toolbar before cleanup deletes the
    // window.
    QAction issues(QStringLiteral("Show Issues..."));
    if (change == "add") {
        toolbar->insertAction(toolbar->actions().value(0), &issues);
    } else {
        toolbar->insertAction(toolbar->actions().value(0), &issues);
        // Starts from the opposite state, hidden for "show" and visible for "hide", and lets the
        // event loop settle it, so that the checks see the effect of the last setVisible alone.
        issues.setVisible(change == "show" ? false : true);
        QCoreApplication::processEvents();
        issues.setVisible(change != "hide");
    }
    QWidget *button = toolbar->widgetForAction(&issues);
    QVERIFY(button);
    QWidget *help = toolbar->widgetForAction(toolbar->actions().last());
    if (change == "hide") {
        QVERIFY(button->isHidden());
        // With the hidden button taking no room, Help must already have moved to the left edge.
        QCOMPARE(help->x(), toolbar->layout()->contentsRect().left());
    } else {
        QVERIFY(button->isVisible());
        QVERIFY(!button->geometry().isEmpty());
        QVERIFY(toolbar->rect().contains(button->geometry()));
        QVERIFY(help->geometry().left() > button->geometry().right());
    }
}

void tst_MainToolbar::menuButton()
{
    QMenu menu;
    ToolButtonNoMenuArrow *button = toolbar->addMenuButton(&menu);
    QCOMPARE(button->menu(), &menu);
    QCOMPARE(button->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(button->arrowType(), Qt::NoArrow);
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->parentWidget(), toolbar);
    // After what the toolbar held.
    QCOMPARE(toolbar->widgetForAction(toolbar->actions().last()), button);
    QVERIFY(button->isVisible());
}

void tst_MainToolbar::menuButtonHasNoArrow()
{
    QMenu menu;
    ToolButtonNoMenuArrow withoutArrow;
    QToolButton plain;
    QToolButton withArrow;
    const QImage plainLook = look(&plain, nullptr);
    QCOMPARE(look(&withoutArrow, &menu), plainLook);
    // The comparison means something only where a menu draws an arrow.
    QVERIFY(look(&withArrow, &menu) != plainLook);
}

QTEST_MAIN(tst_MainToolbar)
#include "tst_maintoolbar.moc"
