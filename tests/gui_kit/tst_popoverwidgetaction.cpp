/*
 * Checks an action that opens its panel in a popover from a tool bar button. Adding the action to
 * the tool bar makes the button, which the tests fetch with widgetForAction() and click, then
 * compare with Popover::openPopovers(). The action's state drives the rest: disabling it closes
 * its popover, and hiding it hides the button. init() and cleanup() give each test a new window
 * and tool bar and an empty popover list.
 */
#include "gui_kit/popover.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/strelltoolbutton.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

class tst_PopoverWidgetAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enabledExactlyWithContents();
    void buttonOpensThePanelOnce();
    void disablingClosesThePanel();
    void disablingClosesThePopoversAbove();
    void hiddenActionHidesItsButton();
    void showPopoverInFindsTheButton();
    void shortcutGoesToTheButton();

private:
    std::unique_ptr<QWidget> window;
    // Owned by the window, so it is valid only from init() until cleanup() resets the window.
    QToolBar *toolBar = nullptr;
};

void tst_PopoverWidgetAction::init()
{
    window = std::make_unique<QWidget>();
    window->resize(400, 300);
    auto *layout = new QVBoxLayout(window.get());
    toolBar = new QToolBar(window.get());
    toolBar->setIconSize(QSize(24, 24));
    // Not the default style, so a button that shows it must have taken it from the tool bar.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    layout->addWidget(toolBar);
    layout->addStretch();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_PopoverWidgetAction::cleanup()
{
    Popover::closeAllPopovers();
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_PopoverWidgetAction::enabledExactlyWithContents()
{
    QWidget panel;
    PopoverWidgetAction with(&panel, nullptr);
    PopoverWidgetAction without(nullptr, nullptr);
    QVERIFY(with.isEnabled());
    QVERIFY(!without.isEnabled());
    QCOMPARE(with.edge(), int(Qt::BottomEdge));
}

void tst_PopoverWidgetAction::buttonOpensThePanelOnce()
{
    QWidget panel;
    panel.resize(120, 80);
    auto *action = new PopoverWidgetAction(&panel, toolBar);
    action->setText(QStringLiteral("Panel"));
    toolBar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
    QVERIFY(button);
    QCOMPARE(button->defaultAction(), action);
    QCOMPARE(button->iconSize(), QSize(24, 24));
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    button->click();
    QCOMPARE(Popover::openPopovers().size(), 1);
    QVERIFY(panel.isVisible());
    // click() sends no mouse event, so nothing closes the panel as an outside press would. The
    // second click finds it open and adds no other popover.
    button->click();
    QCOMPARE(Popover::openPopovers().size(), 1);
}

void tst_PopoverWidgetAction::disablingClosesThePanel()
{
    QWidget panel;
    auto *action = new PopoverWidgetAction(&panel, toolBar);
    toolBar->addAction(action);
    qobject_cast<QToolButton *>(toolBar->widgetForAction(action))->click();
    QCOMPARE(Popover::openPopovers().size(), 1);
    action->setEnabled(false);
    QCOMPARE(Popover::openPopovers().size(), 0);
}

// The action's popover is the lower of the two. Closing it takes the one above along, although
// that one has nothing to do with the action.
void tst_PopoverWidgetAction::disablingClosesThePopoversAbove()
{
    QWidget panel;
    QWidget above;
    auto *action = new PopoverWidgetAction(&panel, toolBar);
    toolBar->addAction(action);
    qobject_cast<QToolButton *>(toolBar->widgetForAction(action))->click();
    Popover::showPopover(&above, window.get(), QRect(0, 200, 10, 10), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 2);
    action->setEnabled(false);
    QCOMPARE(Popover::openPopovers().size(), 0);
}

void tst_PopoverWidgetAction::hiddenActionHidesItsButton()
{
    QWidget panel;
    auto *action = new PopoverWidgetAction(&panel, toolBar);
    toolBar->addAction(action);
    auto *button = dynamic_cast<StrellToolButton *>(toolBar->widgetForAction(action));
    QVERIFY(button);
    // The tool bar lays out its buttons in later events, so becoming visible has to be waited for,
    // while hiding is checked at once.
    QTRY_VERIFY(button->isVisible());
    action->setVisible(false);
    QVERIFY(!button->isVisible());
    action->setVisible(true);
    QTRY_VERIFY(button->isVisible());

    // A button polished while its action is hidden starts hidden.
    QWidget holder;
    // Declared after its holder, so it is destroyed first and the holder does not delete it a
    // second time.
    StrellToolButton late(&holder);
    QAction hidden("Hidden");
    hidden.setVisible(false);
    late.setDefaultAction(&hidden);
    // Showing a parent also shows its children unless they were hidden explicitly, so the button
    // has to hide itself by then.
    holder.show();
    QVERIFY(!late.isVisible());
    // Outside a tool bar too, the button follows its action.
    hidden.setVisible(true);
    QVERIFY(late.isVisible());
    hidden.setVisible(false);
    QVERIFY(!late.isVisible());
}

void tst_PopoverWidgetAction::showPopoverInFindsTheButton()
{
    QWidget panel;
    QWidget other;
    auto *action = new PopoverWidgetAction(&panel, toolBar);
    toolBar->addAction(action);
    Popover::showPopover(&other, window.get(), QRect(0, 200, 10, 10), Qt::BottomEdge, false);
    QCOMPARE(Popover::openPopovers().size(), 1);
    // Given only the window, the action finds its own button in it. The unrelated popover closes
    // first, so the count stays at 1.
    action->showPopoverIn(window.get());
    QCOMPARE(Popover::openPopovers().size(), 1);
    QVERIFY(panel.isVisible());
    QVERIFY(!other.isVisible());
}

// The key sequence moves from the action to its button. If both held it, Qt would find the
// shortcut ambiguous and trigger neither.
void tst_PopoverWidgetAction::shortcutGoesToTheButton()
{
    QWidget panel;
    auto *action = new PopoverWidgetAction(&panel, QKeySequence(QStringLiteral("Ctrl+G")), toolBar);
    toolBar->addAction(action);
    auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(action));
    QCOMPARE(button->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
    QVERIFY(action->shortcut().isEmpty());
}

QTEST_MAIN(tst_PopoverWidgetAction)
#include "tst_popoverwidgetaction.moc"
