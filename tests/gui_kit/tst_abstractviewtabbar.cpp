/*
 * Drives a vertical bar of view tabs and the button that pops a view out into its own window. A
 * fresh window with a four-tab bar is set up for each case, and mouse, enter and leave events are
 * sent straight to the widgets. Timers and fades are not waited for: fire and finishFade run them
 * out on the spot, which lets a test look at the state before and after each stage. The usual path
 * is hover, show timer, fade in, then leave, hide timer, fade out, and most cases break into it at
 * one point.
 */
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/themeinstallation.h"
#include "gui_kit/translatablewidget.h"
#include "gui_kit/viewtabbarpopupbutton.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QShortcut>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

class tst_AbstractViewTabBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void restFadesTheButtonIn();
    void anotherTabMovesTheButtonAtOnce();
    void leavingFadesTheButtonOut();
    void enteringTheButtonKeepsIt();
    void noButtonFor_data();
    void noButtonFor();
    void buttonClickPopsOut();
    void pressAndReleaseActivates();
    void dragOutPopsOutOnly();
    void releaseOnAnotherTabActivatesNothing();
    void popOutSwitchedOff();
    void shortcuts_data();
    void shortcuts();
    void hidingRenumbersRows();
    void leftMarginHitsNothing();
    void guardedShortcutsAndButton();
    void captionsFollowTheLanguage();

private:
    // Owns the bar, the shortcuts and the pop-out button through Qt's parent links, so replacing
    // it clears everything a case created.
    std::unique_ptr<QWidget> window;
};

namespace {

// Position in this array is the tab index, which differs from the row once a tab is hidden.
const char *const Captions[] = {"Media", "Panoramas", "Playlists", "Schedules"};

// The four views of a main window, as the shell fills them.
class FourViewTabBar : public TranslatableWidget<AbstractViewTabBar, Ui::NoForm>
{
public:
    explicit FourViewTabBar(QWidget *parent) : TranslatableWidget(4, parent)
    {
        // Gives Ctrl+1 to Ctrl+4. The parent is the window and not the bar, so a shortcut can be
        // deleted while the bar lives on.
        for (int i = 0; i < 4; ++i)
            shortcuts[i] = new QShortcut(QKeySequence(Qt::CTRL + Qt::Key_1 + i), parent);
    }

    QShortcut *shortcuts[4];
    QString suffix;

protected:
    void initTabs() override
    {
        const char *const icons[] = {"zoom_in", "zoom_out", "zoom_fit", "minimap"};
        for (int i = 0; i < 4; ++i) {
            tab(i)->icon = QIcon(QString("vlmr:/icons/%1.svg").arg(icons[i]));
            tab(i)->shortcut = shortcuts[i];
        }
        // Captions are set through the same path as a language change, so they are there from the
        // start.
        retranslate();
    }

    void retranslate() override
    {
        for (int i = 0; i < 4; ++i)
            tab(i)->text = Captions[i] + suffix;
    }
};

// Looks the bar up by type in the window's object tree; the window keeps ownership.
FourViewTabBar *bar(QWidget *window)
{
    return window->findChild<FourViewTabBar *>();
}

// The middle of a row, counted over visible tabs below a top margin of 12. With a row height of
// 40, row 1 would give y = 12 + 40 + 20 = 72.
QPoint tabCentre(AbstractViewTabBar *bar, int row)
{
    return QPoint(bar->width() / 2, 12 + row * bar->rowHeight() + bar->rowHeight() / 2);
}

// Delivers the event directly and returns once it is handled, whatever the real cursor does. The
// last argument is the button state after the event, so a release passes no buttons.
void mouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void hover(QWidget *widget, const QPoint &pos)
{
    mouse(widget, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}

void send(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QApplication::sendEvent(widget, &event);
}

// Runs out a timer now, as its time passing would.
bool fire(QTimer *timer)
{
    // Returning false for an idle timer lets a test tell "never started" from "ran out".
    if (!timer->isActive())
        return false;
    // The event carries the timer's own id, which makes QTimer emit its timeout at once; a
    // single-shot timer also stops itself, as it would on its own.
    QTimerEvent event(timer->timerId());
    QCoreApplication::sendEvent(timer, &event);
    return true;
}

void finishFade(ViewTabBarPopupButton *button)
{
    // Jumping to the end sets the final opacity and stops the animation, so whatever follows the
    // fade happens immediately.
    QPropertyAnimation *fade = button->fadeAnimation();
    fade->setCurrentTime(fade->duration());
}

// Rests on the tab in the given row until the button is fully shown.
ViewTabBarPopupButton *showButton(AbstractViewTabBar *bar, int row)
{
    // Needs a bar with no button showing. A button already shown moves without the timer, so fire
    // would return false and the result would be null; callers check for that.
    hover(bar, tabCentre(bar, row));
    if (!fire(bar->showTimer()) || !bar->popupButton())
        return nullptr;
    finishFade(bar->popupButton());
    return bar->popupButton();
}

} // namespace

void tst_AbstractViewTabBar::initTestCase()
{
    installTheme(false);
}

// A window whose bar shows all four views, the first current, with pop-out on, as the shell
// sets it up when a location opens.
void tst_AbstractViewTabBar::init()
{
    window = std::make_unique<QWidget>();
    window->resize(400, 500);
    auto *tabs = new FourViewTabBar(window.get());
    tabs->finishTabs();
    // 15 is 1 + 2 + 4 + 8, one bit for each of the four tabs.
    tabs->setTabsAvailable(15, true);
    tabs->setVisibleTabs(15);
    tabs->setCurrentIndex(0);
    tabs->setPopOutEnabled(true);
    // No layout manages the bar, so it is given its size here; tabCentre and the drag tests work
    // from that width.
    tabs->resize(tabs->sizeHint());
    window->show();
    // The visibility checks on the button only hold once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_AbstractViewTabBar::cleanup()
{
    window.reset();
}

void tst_AbstractViewTabBar::restFadesTheButtonIn()
{
    AbstractViewTabBar *tabs = bar(window.get());
    hover(tabs, tabCentre(tabs, 1));
    QCOMPARE(tabs->hoverIndex(), 1);
    QVERIFY(tabs->showTimer()->isActive());
    QCOMPARE(tabs->showTimer()->interval(), 500);
    // The button does not exist until the rest of 500 ms is over; hovering alone only starts the
    // timer.
    QVERIFY(!tabs->popupButton());

    QVERIFY(fire(tabs->showTimer()));
    ViewTabBarPopupButton *button = tabs->popupButton();
    QVERIFY(button);
    // The button belongs to the window because it sits just right of the bar, at x = width, where
    // a child of the bar would be clipped.
    QCOMPARE(button->parentWidget(), window.get());
    QCOMPARE(tabs->popupIndex(), 1);
    QVERIFY(button->isVisible());
    // Row 1 starts one row height below the top margin of 12.
    QCOMPARE(button->pos(), QPoint(tabs->width(), tabs->rowHeight() + 12));
    QCOMPARE(button->toolTip(), QString("Open Panoramas in a new window"));
    QPropertyAnimation *fade = button->fadeAnimation();
    QCOMPARE(fade->state(), QAbstractAnimation::Running);
    QCOMPARE(fade->duration(), 200);
    QCOMPARE(fade->endValue().toDouble(), 1.0);
    finishFade(button);
    QCOMPARE(button->opacity(), 1.0);
    QVERIFY(button->isVisible());
}

void tst_AbstractViewTabBar::anotherTabMovesTheButtonAtOnce()
{
    AbstractViewTabBar *tabs = bar(window.get());
    ViewTabBarPopupButton *button = showButton(tabs, 1);
    QVERIFY(button);
    hover(tabs, tabCentre(tabs, 3));
    // With a button already showing there is no second wait and no new fade: index, position and
    // tooltip change within the same move event.
    QCOMPARE(tabs->popupIndex(), 3);
    QCOMPARE(button->pos(), QPoint(tabs->width(), 3 * tabs->rowHeight() + 12));
    QCOMPARE(button->toolTip(), QString("Open Schedules in a new window"));
    QVERIFY(!tabs->showTimer()->isActive());
    QCOMPARE(button->fadeAnimation()->state(), QAbstractAnimation::Stopped);
    QCOMPARE(button->opacity(), 1.0);
}

void tst_AbstractViewTabBar::leavingFadesTheButtonOut()
{
    AbstractViewTabBar *tabs = bar(window.get());
    ViewTabBarPopupButton *button = showButton(tabs, 2);
    QVERIFY(button);
    send(tabs, QEvent::Leave);
    QCOMPARE(tabs->hoverIndex(), -1);
    // Leaving only starts a 300 ms wait. The button stays fully opaque in the meantime, which
    // gives the pointer time to reach it.
    QVERIFY(tabs->hideTimer()->isActive());
    QCOMPARE(tabs->hideTimer()->interval(), 300);
    QCOMPARE(button->fadeAnimation()->state(), QAbstractAnimation::Stopped);

    QVERIFY(fire(tabs->hideTimer()));
    // The index is given up when the fade starts, though the button remains visible until the fade
    // has finished.
    QCOMPARE(tabs->popupIndex(), -1);
    QPropertyAnimation *fade = button->fadeAnimation();
    QCOMPARE(fade->state(), QAbstractAnimation::Running);
    QCOMPARE(fade->duration(), 350);
    QCOMPARE(fade->endValue().toDouble(), 0.0);
    QVERIFY(button->isVisible());
    finishFade(button);
    QVERIFY(!button->isVisible());
}

void tst_AbstractViewTabBar::enteringTheButtonKeepsIt()
{
    AbstractViewTabBar *tabs = bar(window.get());
    ViewTabBarPopupButton *button = showButton(tabs, 1);
    QVERIFY(button);
    send(tabs, QEvent::Leave);
    QVERIFY(tabs->hideTimer()->isActive());
    // Moving from the bar onto the button appears as a leave followed by an enter. The enter must
    // stop the pending hide, or the button would vanish under the pointer; leaving the button
    // starts the wait again.
    send(button, QEvent::Enter);
    QVERIFY(!tabs->hideTimer()->isActive());
    QCOMPARE(tabs->popupIndex(), 1);
    send(button, QEvent::Leave);
    QVERIFY(tabs->hideTimer()->isActive());
}

void tst_AbstractViewTabBar::noButtonFor_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("hovered");

    // Both rows get no button, but for the current tab the hover is still recorded, while an
    // unavailable tab does not count as hovered.
    QTest::newRow("current tab") << 0 << true << 0;
    QTest::newRow("unavailable tab") << 2 << false << -1;
}

void tst_AbstractViewTabBar::noButtonFor()
{
    QFETCH(int, row);
    QFETCH(bool, available);
    QFETCH(int, hovered);
    AbstractViewTabBar *tabs = bar(window.get());
    tabs->setTabAvailable(row, available);
    hover(tabs, tabCentre(tabs, row));
    QCOMPARE(tabs->hoverIndex(), hovered);
    QVERIFY(!tabs->showTimer()->isActive());
    QVERIFY(!tabs->popupButton());

    // Nor does moving there from a shown button keep it: it waits, then fades.
    ViewTabBarPopupButton *button = showButton(tabs, 1);
    QVERIFY(button);
    // The button stays on tab 1 until the hide timer runs out, instead of jumping to a tab that
    // may not have one.
    hover(tabs, tabCentre(tabs, row));
    QVERIFY(!tabs->showTimer()->isActive());
    QVERIFY(tabs->hideTimer()->isActive());
    QCOMPARE(tabs->popupIndex(), 1);
}

void tst_AbstractViewTabBar::buttonClickPopsOut()
{
    AbstractViewTabBar *tabs = bar(window.get());
    QSignalSpy popOut(tabs, &AbstractViewTabBar::popOutRequested);
    ViewTabBarPopupButton *button = showButton(tabs, 3);
    QVERIFY(button);
    button->click();
    QCOMPARE(popOut.count(), 1);
    QCOMPARE(popOut.at(0).at(0).toInt(), 3);
    // A click ends the button's work at once: the index is cleared and it fades towards 0 without
    // the 300 ms wait.
    QCOMPARE(tabs->popupIndex(), -1);
    QCOMPARE(button->fadeAnimation()->endValue().toDouble(), 0.0);
}

void tst_AbstractViewTabBar::pressAndReleaseActivates()
{
    AbstractViewTabBar *tabs = bar(window.get());
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    const QPoint at = tabCentre(tabs, 2);
    hover(tabs, at);
    mouse(tabs, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // A press on a hovered tab waits for the release, because it may still become a drag. It also
    // stops the show timer, so no button appears mid-press.
    QCOMPARE(activated.count(), 0);
    QVERIFY(!tabs->showTimer()->isActive());
    mouse(tabs, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 2);
    QCOMPARE(tabs->currentIndex(), 2);
}

void tst_AbstractViewTabBar::dragOutPopsOutOnly()
{
    AbstractViewTabBar *tabs = bar(window.get());
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    QSignalSpy requested(tabs, &AbstractViewTabBar::activateRequested);
    QSignalSpy popOut(tabs, &AbstractViewTabBar::popOutRequested);
    const QPoint at = tabCentre(tabs, 1);
    hover(tabs, at);
    mouse(tabs, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // Still inside the column: nothing yet.
    mouse(tabs, QEvent::MouseMove, QPoint(tabs->width() - 1, at.y()), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(popOut.count(), 0);
    // The last point inside is width - 1; five pixels past the edge counts as dragged out.
    const QPoint outside(tabs->width() + 5, at.y());
    mouse(tabs, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(popOut.count(), 1);
    QCOMPARE(popOut.at(0).at(0).toInt(), 1);
    // The request is made once per press. Further moves outside add none, and the release must not
    // activate the tab as well.
    mouse(tabs, QEvent::MouseMove, outside + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    mouse(tabs, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(popOut.count(), 1);
    QCOMPARE(activated.count(), 0);
    QCOMPARE(requested.count(), 0);
    QCOMPARE(tabs->currentIndex(), 0);
}

void tst_AbstractViewTabBar::releaseOnAnotherTabActivatesNothing()
{
    AbstractViewTabBar *tabs = bar(window.get());
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    hover(tabs, tabCentre(tabs, 1));
    mouse(tabs, QEvent::MouseButtonPress, tabCentre(tabs, 1), Qt::LeftButton, Qt::LeftButton);
    mouse(tabs, QEvent::MouseMove, tabCentre(tabs, 2), Qt::NoButton, Qt::LeftButton);
    // Activation needs press and release on the same tab, so sliding from tab 1 to tab 2 cancels
    // it for both.
    mouse(tabs, QEvent::MouseButtonRelease, tabCentre(tabs, 2), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(activated.count(), 0);
    QCOMPARE(tabs->currentIndex(), 0);
}

void tst_AbstractViewTabBar::popOutSwitchedOff()
{
    AbstractViewTabBar *tabs = bar(window.get());
    ViewTabBarPopupButton *button = showButton(tabs, 1);
    QVERIFY(button);
    send(tabs, QEvent::Leave);
    // Switched off while the hide timer is still pending: the timer has to stop and the fade begin
    // at once, with no timeout left to act later.
    tabs->setPopOutEnabled(false);
    QVERIFY(!tabs->hideTimer()->isActive());
    QCOMPARE(tabs->popupIndex(), -1);
    QCOMPARE(button->fadeAnimation()->endValue().toDouble(), 0.0);

    QSignalSpy popOut(tabs, &AbstractViewTabBar::popOutRequested);
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    const QPoint at = tabCentre(tabs, 2);
    hover(tabs, at);
    QVERIFY(!tabs->showTimer()->isActive());
    mouse(tabs, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(tabs, QEvent::MouseMove, QPoint(tabs->width() + 5, at.y()), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(popOut.count(), 0);
    // With pop-out off, going past the edge does not use up the press; coming back and releasing
    // on the same tab still activates it.
    mouse(tabs, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(activated.count(), 1);
}

void tst_AbstractViewTabBar::shortcuts_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<unsigned>("visible");
    QTest::addColumn<bool>("available");
    QTest::addColumn<int>("activated");
    QTest::addColumn<int>("requested");

    QTest::newRow("available") << 2 << 15u << true << 1 << 0;
    // 11 is 1 + 2 + 8, which leaves out tab 2. A hidden tab ignores its shortcut, available or
    // not.
    QTest::newRow("hidden") << 2 << 11u << true << 0 << 0;
    QTest::newRow("hidden and unavailable") << 2 << 11u << false << 0 << 0;
    // A visible but unavailable tab answers with activateRequested instead of activated. The
    // current tab, in the next row, answers with neither.
    QTest::newRow("unavailable") << 2 << 15u << false << 0 << 1;
    QTest::newRow("current") << 0 << 15u << true << 0 << 0;
}

void tst_AbstractViewTabBar::shortcuts()
{
    QFETCH(int, index);
    QFETCH(unsigned, visible);
    QFETCH(bool, available);
    QFETCH(int, activated);
    QFETCH(int, requested);
    FourViewTabBar *tabs = bar(window.get());
    tabs->setVisibleTabs(visible);
    tabs->setTabAvailable(index, available);
    QSignalSpy activatedSpy(tabs, &AbstractViewTabBar::activated);
    QSignalSpy requestedSpy(tabs, &AbstractViewTabBar::activateRequested);
    // Emitting the shortcut's signal skips key handling and window focus, so only the bar's
    // reaction is tested.
    Q_EMIT tabs->shortcuts[index]->activated();
    QCOMPARE(activatedSpy.count(), activated);
    QCOMPARE(requestedSpy.count(), requested);
    for (const QSignalSpy *spy : {&activatedSpy, &requestedSpy}) {
        if (!spy->isEmpty())
            QCOMPARE(spy->at(0).at(0).toInt(), index);
    }
    // A second finish connects each shortcut once only.
    tabs->finishTabs();
    Q_EMIT tabs->shortcuts[index]->activated();
    // In the unavailable row the total is 1 + 1 = 2; a doubled connection would make it 3. In the
    // other rows it stays 0.
    QCOMPARE(requestedSpy.count(), 2 * requested);
}

void tst_AbstractViewTabBar::hidingRenumbersRows()
{
    AbstractViewTabBar *tabs = bar(window.get());
    const QSize hint = tabs->sizeHint();
    QCOMPARE(hint.height(), 4 * tabs->rowHeight() + 24);
    // The mask drops tab 1. It gets row -1, and tabs 2 and 3 move up to rows 1 and 2.
    tabs->setVisibleTabs(1 | 4 | 8);
    QCOMPARE(tabs->tab(1)->row, -1);
    QCOMPARE(tabs->tab(2)->row, 1);
    QCOMPARE(tabs->tab(3)->row, 2);
    // Hit testing follows the new rows: the second row now belongs to tab 2, and the place of the
    // old fourth row is empty.
    QCOMPARE(tabs->tabAt(tabCentre(tabs, 1)), 2);
    QCOMPARE(tabs->tabAt(tabCentre(tabs, 3)), -1);
    // The size hint still counts all four rows plus 24, so hiding a tab does not resize the bar.
    QCOMPARE(tabs->sizeHint(), hint);
}

void tst_AbstractViewTabBar::leftMarginHitsNothing()
{
    AbstractViewTabBar *tabs = bar(window.get());
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    const int y = tabCentre(tabs, 1).y();
    // The left margin is 12 wide: x = 11 misses and x = 12 hits.
    QCOMPARE(tabs->tabAt(QPoint(11, y)), -1);
    mouse(tabs, QEvent::MouseButtonPress, QPoint(11, y), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(activated.count(), 0);
    // Without a hovered tab a press chooses at once; the top margin belongs to the first row.
    QCOMPARE(tabs->tabAt(QPoint(12, 3)), 0);
    mouse(tabs, QEvent::MouseButtonPress, QPoint(12, y), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 1);
}

// The bar holds the shortcuts and the button by guarded pointers: either may go first.
void tst_AbstractViewTabBar::guardedShortcutsAndButton()
{
    FourViewTabBar *tabs = bar(window.get());
    delete tabs->shortcuts[1];
    tabs->shortcuts[1] = nullptr; // the subclass hands its tabs only shortcuts that live
    // The tab's own pointer clears itself when the shortcut is deleted, and finishTabs must then
    // cope with a tab that has none.
    QVERIFY(!tabs->tab(1)->shortcut);
    tabs->finishTabs();

    QVERIFY(showButton(tabs, 1));
    // Deletes the button while it is showing. The leave and the hide timer then run without one,
    // and the next rest has to create a new button.
    delete tabs->popupButton();
    send(tabs, QEvent::Leave);
    QVERIFY(fire(tabs->hideTimer()));
    QVERIFY(showButton(tabs, 2));
    QCOMPARE(tabs->popupIndex(), 2);

    // Deleting the bar takes its button along, though the window keeps living.
    QPointer<ViewTabBarPopupButton> button = tabs->popupButton();
    // Deleting the bar also removes it from the window's children, so cleanup does not delete it
    // again.
    delete tabs;
    QVERIFY(!button);
}

void tst_AbstractViewTabBar::captionsFollowTheLanguage()
{
    FourViewTabBar *tabs = bar(window.get());
    QSignalSpy activated(tabs, &AbstractViewTabBar::activated);
    // Changing the suffix does nothing on its own; the LanguageChange event makes the bar call
    // retranslate. Renaming tabs must not count as activating one.
    tabs->suffix = " (new)";
    send(tabs, QEvent::LanguageChange);
    QCOMPARE(tabs->tab(3)->text, QString("Schedules (new)"));
    QCOMPARE(activated.count(), 0);
}

QTEST_MAIN(tst_AbstractViewTabBar)
#include "tst_abstractviewtabbar.moc"
