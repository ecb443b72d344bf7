// The toolkit's accessible interfaces on their own: every button kind pressed or toggled through
// QAccessible is clicked as by the mouse, so its action, its group and its clicked listeners hear
// it; a button's menu lists its entries; the painted controls answer for their parts; no control
// that is disabled, read-only or behind a modal dialog takes an action, a value or a text.
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/accessiblefactory.h"
#include "gui_kit/accessibleitemviewcontainer.h"
#include "gui_kit/accessibleorviktabbar.h"
#include "gui_kit/accessibleviewtabbar.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourslider.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/segmentedcontrol.h"

#include "accessiblebusrequests.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDial>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A bar of three tabs with the middle one hidden, so that a child's position in the accessible
// tree and the tab's own index differ: child 0 is tab 0, but child 1 is tab 2. A test that mixed
// up the two numbers would fail on the second child.
class TwoTabs : public AbstractViewTabBar
{
public:
    TwoTabs() : AbstractViewTabBar(3)
    {
        // Called from this constructor and not left to the base one: a virtual call made while the
        // base is being constructed would not reach the initTabs() below.
        finishTabs();
        // Bit n of the mask stands for tab n: 0b101 shows tabs 0 and 2 and leaves out tab 1, while
        // 0b111 in the next call covers the three of them.
        setVisibleTabs(0b101);
        setTabsAvailable(0b111, true);
    }

protected:
    void initTabs() override
    {
        tab(0)->text = QStringLiteral("First");
        tab(1)->text = QStringLiteral("Hidden");
        tab(2)->text = QStringLiteral("Third");
    }
};

using Make = std::function<QAbstractButton *(QWidget *parent, QAction *action)>;
using MakeControl = std::function<QWidget *(QWidget *parent)>;

// A button of the program's own kind, which Qt's factory knows only as an abstract button.
class PaintedButton : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    // QAbstractButton leaves paintEvent pure virtual, so the class could not be instantiated
    // without this. The temporary painter lives to the end of the statement, which is long enough
    // for the one call.
    void paintEvent(QPaintEvent *) override { QPainter(this).drawText(rect(), text()); }
};

// What a user would see change: each value, text, check and press the control shows, and an open
// list.
QString shownState(const QWidget *control)
{
    // The properties are looked up by name, so one function serves every kind of control: a
    // property the control lacks comes back as an invalid QVariant and is skipped. A spin box at 5
    // reads "value=5, text=5", a slider at 5 reads "value=5, sliderPosition=5".
    QStringList parts;
    for (const char *name : {"value", "text", "plainText", "checked", "down", "time", "currentIndex", "sliderPosition"}) {
        const QVariant value = control->property(name);
        if (value.isValid())
            parts << QLatin1String(name) + QLatin1Char('=') + value.toString();
    }
    // Opening the list changes none of the properties above, so without this part a request that
    // merely popped it up would go unnoticed.
    if (const auto *combo = qobject_cast<const QComboBox *>(control))
        parts << QStringLiteral("list shown=%1").arg(combo->view()->isVisible());
    // The level is read through the class itself, as no name in the list above stands for it.
    if (const auto *slider = qobject_cast<const ColourSlider *>(control))
        parts << QStringLiteral("level=%1").arg(double(slider->level()));
    return parts.join(QLatin1String(", "));
}

// Every change the bus can ask for, one at a time; what each changed on the control is listed.
QStringList changesByTheBus(QWidget *control)
{
    // Hands over shownState as the way to read the control, along with the six actions to try. The
    // tests rely on an empty result meaning that no request had an effect.
    return changesByTheBus(control, shownState,
                           {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction(),
                            QAccessibleActionInterface::increaseAction(), QAccessibleActionInterface::decreaseAction(),
                            QAccessibleActionInterface::showMenuAction(), QAccessibleActionInterface::setFocusAction()});
}

// A list of its own class, for the factory to give it rows as parts.
class RowsView : public QListView
{
    Q_OBJECT

public:
    using QListView::QListView;
};

// Gives a RowsView the list role and leaves the rows, their states and their places to the
// container class, which is what itemViewRowsAreParts examines. The test also casts to this type
// to prove that the factory used it.
class AccessibleRows : public AccessibleItemViewContainer
{
public:
    explicit AccessibleRows(RowsView *view) : AccessibleItemViewContainer(view, QAccessible::List) {}
    // Has the form of a factory function so that it can be registered by class name. The caller
    // gets a new interface, or null when the object is no RowsView.
    static QAccessibleInterface *create(QObject *object)
    {
        auto *view = qobject_cast<RowsView *>(object);
        return view ? new AccessibleRows(view) : nullptr;
    }
};

} // namespace

// Lets the std::function types travel in a QVariant, which addColumn, newRow and QFETCH need. The
// macro specialises a template of Qt's, so it has to stand at global scope, after the unnamed
// namespace is closed.
Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(MakeControl)

class tst_AccessibleFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this slot once before the others, and runs each slot ending in _data before the
    // test it is named after to fill that test's table. The tests build their own widgets, so what
    // they have in common is the factory installed here.
    void initTestCase();
    void actionIsAClick_data();
    void actionIsAClick();
    void menuEntriesAreChildren();
    void viewTabsAreChosen();
    void viewTabsOfferPopOutForOtherViews();
    void segmentsAreClicked();
    void stripTabsAreChosenAndClosed();
    void colourSliderTakesAValue();
    void colourPickerIsNamed();
    void onlyAControlThatTakesInputChanges_data();
    void onlyAControlThatTakesInputChanges();
    void guardAnswersAsQtDoes();
    void itemViewRowsAreParts_data();
    void itemViewRowsAreParts();
};

void tst_AccessibleFactory::initTestCase()
{
    AccessibleFactory::install();
    // The second call is deliberate: installing again has to be harmless, and the factory must
    // still report itself installed afterwards.
    AccessibleFactory::install();
    QVERIFY(AccessibleFactory::isInstalled());
}

// Each row pairs a way to build a button with the action to ask of it. Press and toggle are both
// tried on the checkable tool and push buttons, because either must end in the same single click.
void tst_AccessibleFactory::actionIsAClick_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("triggers"); // the button's action is triggered

    // The tool button takes its text and its checkable state from the default action, so here the
    // QAction is a real partner of the button. The other makers ignore the action they are handed,
    // which is why their rows expect no trigger.
    const Make toolButton = [](QWidget *parent, QAction *action) {
        auto *button = new QToolButton(parent);
        button->setDefaultAction(action);
        return button;
    };
    const Make pushButton = [](QWidget *parent, QAction *) {
        // The ampersand marks a mnemonic. The test expects the plain name "Lock", so this row and
        // the tool button's "&Lock" check that the mark is stripped.
        auto *button = new QPushButton(QStringLiteral("&Lock"), parent);
        button->setCheckable(true);
        return button;
    };
    const Make checkBox = [](QWidget *parent, QAction *) { return new QCheckBox(QStringLiteral("Lock"), parent); };
    const Make radio = [](QWidget *parent, QAction *) { return new QRadioButton(QStringLiteral("Lock"), parent); };
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const QString press = QAccessibleActionInterface::pressAction();
    QTest::newRow("checkable tool button toggled") << toolButton << toggle << int(QAccessible::CheckBox) << true;
    QTest::newRow("checkable tool button pressed") << toolButton << press << int(QAccessible::CheckBox) << true;
    QTest::newRow("checkable push button toggled") << pushButton << toggle << int(QAccessible::CheckBox) << false;
    QTest::newRow("checkable push button pressed") << pushButton << press << int(QAccessible::CheckBox) << false;
    QTest::newRow("check box toggled") << checkBox << toggle << int(QAccessible::CheckBox) << false;
    QTest::newRow("radio button toggled") << radio << toggle << int(QAccessible::RadioButton) << false;
}

// The check changes once, clicked and toggled come as from the mouse, and a tool button's action
// is triggered and checked with it.
void tst_AccessibleFactory::actionIsAClick()
{
    QFETCH(Make, make);
    QFETCH(QString, action);
    QFETCH(int, role);
    QFETCH(bool, triggers);
    QWidget window;
    auto *command = new QAction(QStringLiteral("&Lock"), &window);
    command->setCheckable(true);
    // The button is a child of the window and is deleted with it. The command exists in every row,
    // even when the maker ignores it, so that the spies below can show it stayed untouched.
    QAbstractButton *button = make(&window, command);
    window.show();
    // The spies are connected before the request is made, since a spy records just what is emitted
    // after its construction.
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QSignalSpy triggered(command, &QAction::triggered);
    QSignalSpy toggled(command, &QAction::toggled);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::Role(role));
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Lock"));
    QVERIFY(iface->state().checkable);
    QVERIFY(!iface->state().checked);
    QVERIFY(iface->actionInterface()->actionNames().contains(action));
    iface->actionInterface()->doAction(action);
    // The click need not have happened when doAction returns, so the count is polled while the
    // event loop runs. The checks that follow depend on this wait, because the checked state
    // changes with the click.
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(button->isChecked());
    QVERIFY(iface->state().checked);
    // For a tool button the one click gives one triggered and one toggled on the command and
    // leaves it checked. For the other kinds both counts stay 0 and the command stays unchecked.
    QCOMPARE(triggered.count(), triggers ? 1 : 0);
    QCOMPARE(toggled.count(), triggers ? 1 : 0);
    QCOMPARE(command->isChecked(), triggers);
}

// A menu nobody opened is in the tree below its button: each visible entry but separators, named
// without its mnemonic, pressed by triggering its action once the caller has its answer.
void tst_AccessibleFactory::menuEntriesAreChildren()
{
    QWidget window;
    // setMenu does not take ownership of the menu, so it lives on the stack here, outside the
    // window's tree of children.
    QMenu menu;
    QAction *open = menu.addAction(QStringLiteral("&Open..."));
    menu.addSeparator();
    QAction *hidden = menu.addAction(QStringLiteral("Hidden"));
    hidden->setVisible(false);
    QAction *off = menu.addAction(QStringLiteral("Off"));
    off->setEnabled(false);
    auto *button = new QToolButton(&window);
    button->setIcon(QIcon());
    button->setMenu(&menu);
    // With InstantPopup a press opens the menu instead of clicking the button, which is why the
    // role expected below is ButtonMenu and the first action offered is the one that shows the
    // menu.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAccessibleName(QStringLiteral("Main menu"));
    window.show();

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QVERIFY(iface->state().hasPopup);
    QCOMPARE(iface->actionInterface()->actionNames().first(), QAccessibleActionInterface::showMenuAction());
    // The menu holds four actions: Open, a separator, Hidden and Off. Without the separator and
    // the invisible one, two are left. Off counts although it is disabled; it is reported as such
    // and offers no action.
    QCOMPARE(iface->childCount(), 2);
    QAccessibleInterface *first = iface->child(0);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Open..."));
    QCOMPARE(first->role(), QAccessible::MenuItem);
    QCOMPARE(first->parent(), iface);
    QCOMPARE(iface->indexOfChild(first), 0);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Off"));
    QVERIFY(iface->child(1)->state().disabled);
    QVERIFY(iface->child(1)->actionInterface()->actionNames().isEmpty());
    // Asking again must hand out the same interface and not a fresh one, or a caller that compares
    // or keeps pointers would see the entry change identity.
    QCOMPARE(iface->child(0), first);

    QSignalSpy triggered(open, &QAction::triggered);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Zero straight after the call shows that the trigger is deferred; the next line lets the
    // event loop deliver it. Were it direct, an entry that ran a modal dialog would hold up
    // doAction until the dialog closed.
    QCOMPARE(triggered.count(), 0);
    QTRY_COMPARE(triggered.count(), 1);

    // An entry that goes leaves its place invalid, never dangling.
    delete open;
    // Deleting the action takes it out of the menu, so Off moves from place 1 to place 0. An
    // entry's interface stands for a place and not for an action: child 1 is now null, and the
    // pointer got earlier for Open answers as Off.
    QCOMPARE(iface->childCount(), 1);
    QVERIFY(!iface->child(1));
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Off"));
}

// Hidden tabs are no children; a press chooses a tab as a click does.
void tst_AccessibleFactory::viewTabsAreChosen()
{
    TwoTabs bar;
    bar.show();
    QSignalSpy activated(&bar, &AbstractViewTabBar::activated);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->role(), QAccessible::PageTabList);
    QCOMPARE(iface->childCount(), 2);
    // Child 1 is tab 2, as the hidden tab takes no place among the children. The tab's own index
    // is what tabRect and currentIndex use below.
    QAccessibleInterface *third = iface->child(1);
    QCOMPARE(third->text(QAccessible::Name), QStringLiteral("Third"));
    QCOMPARE(third->role(), QAccessible::PageTab);
    // Accessible rectangles are in screen coordinates, whereas tabRect is in the bar's own, hence
    // the mapping.
    QCOMPARE(third->rect().topLeft(), bar.mapToGlobal(bar.tabRect(2).topLeft()));
    QVERIFY(!third->state().selected);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(bar.currentIndex(), 2);
    QCOMPARE(activated.count(), 1);
    QVERIFY(third->state().selected);
    // The way back from a point to a part: the centre of the tab's screen rectangle must lead to
    // the same interface that child(1) gave.
    QCOMPARE(iface->childAt(third->rect().center().x(), third->rect().center().y()), third);
}

// As through the mouse, a view pops out of a window that shows another: the current view's tab
// offers only to be pressed, and none pops out while the bar has pop-out off.
void tst_AccessibleFactory::viewTabsOfferPopOutForOtherViews()
{
    TwoTabs bar;
    // Tab 0 is made current explicitly, because which tab may pop out depends on it.
    bar.setCurrentIndex(0);
    bar.setPopOutEnabled(true);
    bar.show();
    QSignalSpy popOut(&bar, &AbstractViewTabBar::popOutRequested);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->childCount(), 2);
    const QString press = QAccessibleActionInterface::pressAction();
    const QString open = AccessibleViewTabBar::popOutAction();
    // Asks afresh at each call, since what a tab offers changes with the current index and with
    // the bar's pop-out setting. The order is child 0, then child 1.
    const auto actions = [iface] {
        return QList<QStringList>{iface->child(0)->actionInterface()->actionNames(),
                                  iface->child(1)->actionInterface()->actionNames()};
    };
    QCOMPARE(actions(), (QList<QStringList>{{press}, {press, open}}));
    iface->child(1)->actionInterface()->doAction(open);
    QCOMPARE(popOut.count(), 1);
    // The signal carries the tab's index, 2, and not its position among the children, which is 1.
    QCOMPARE(popOut.at(0).at(0).toInt(), 2);
    // With the other tab current the two lists swap: the first tab may now pop out and the third
    // may just be pressed.
    bar.setCurrentIndex(2);
    QCOMPARE(actions(), (QList<QStringList>{{press, open}, {press}}));
    bar.setPopOutEnabled(false);
    QCOMPARE(actions(), (QList<QStringList>{{press}, {press}}));
}

void tst_AccessibleFactory::stripTabsAreChosenAndClosed()
{
    OrvikTabBarModel model;
    model.addTab(QStringLiteral("Facade"));
    model.addTab(QStringLiteral("Lobby"));
    model.setCurrentIndex(0);
    model.closable = true;
    // Declared after the model it points to, so it is destroyed before it.
    OrvikTabBar bar;
    bar.setModel(&model);
    bar.resize(600, bar.sizeHint().height());
    bar.show();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->role(), QAccessible::PageTabList);
    QCOMPARE(iface->childCount(), 2);
    QAccessibleInterface *lobby = iface->child(1);
    QCOMPARE(lobby->text(QAccessible::Name), QStringLiteral("Lobby"));
    QCOMPARE(lobby->rect().topLeft(), bar.mapToGlobal(bar.tabScreenRect(1).topLeft()));
    lobby->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(model.currentIndex(), 1);
    QVERIFY(lobby->state().selected);
    // Tab 0 is closed while tab 1 is the current one. The close takes effect within the call: the
    // model is down to one tab on the next line, and child 0 now answers for Lobby, which moved up
    // from place 1.
    iface->child(0)->actionInterface()->doAction(AccessibleOrvikTabBar::closeAction());
    QCOMPARE(model.count(), 1);
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Lobby"));
}

void tst_AccessibleFactory::segmentsAreClicked()
{
    SegmentedControl control;
    control.addSegment(QStringLiteral("Time"));
    // The text "<<" says nothing when read aloud, so the tool tip set next is what the accessible
    // name is expected to be.
    control.addSegment(QStringLiteral("<<"));
    control.setSegmentToolTip(1, QStringLiteral("Back a page"));
    control.addSegment(QStringLiteral("Off"));
    control.setSegmentEnabled(2, false);
    control.setCurrentIndex(0);
    control.show();
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    QSignalSpy clicked(&control, &SegmentedControl::clicked);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&control);
    // A disabled segment keeps its place among the children, unlike a hidden tab of a view bar. It
    // is marked disabled and offers no action instead.
    QCOMPARE(iface->childCount(), 3);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Back a page"));
    QCOMPARE(iface->child(1)->role(), QAccessible::RadioButton);
    QVERIFY(iface->child(0)->state().checked);
    QVERIFY(iface->child(2)->state().disabled);
    QVERIFY(iface->child(2)->actionInterface()->actionNames().isEmpty());
    // One request must give one currentIndexChanged and one clicked, and the check must move from
    // segment 0 to segment 1. These are tested without a wait, so the segment has to be clicked
    // before doAction returns.
    iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(control.currentIndex(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(iface->child(1)->state().checked);
    QVERIFY(!iface->child(0)->state().checked);
}

// A value set through the bus is the user's: the owner hears it.
void tst_AccessibleFactory::colourSliderTakesAValue()
{
    ColourSlider slider(ColourSlider::Hue, Qt::Horizontal);
    // The signal is picked by its float parameter, as levelChanged is overloaded.
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&slider);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hue"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->maximumValue().toInt(), 360);
    // A slider that has been given no level reports an invalid value and not 0, which would be
    // taken for a real hue.
    QVERIFY(!value->currentValue().isValid());
    // The bus speaks in degrees, the slider in a level from 0 to 1: 90 of 360 is 90 / 360 = 0.25.
    // The level is a float, so it is compared with a small tolerance.
    value->setCurrentValue(90);
    QCOMPARE(value->currentValue().toInt(), 90);
    QVERIFY(qAbs(slider.level() - 0.25f) < 1e-4f);
    QVERIFY(!changed.isEmpty());
}

// Every editor of the picker a user works has a name: sliders and spin boxes by their component
// in full, the wheel by what it picks.
void tst_AccessibleFactory::colourPickerIsNamed()
{
    ColourPicker picker;
    picker.show();
    QStringList unnamed;
    int editors = 0;
    // A queue for walking the accessible tree breadth first: each part taken from the front adds
    // its children at the back, until none are left.
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(&picker)};
    while (!pending.isEmpty()) {
        // A null child is skipped, and so is an invisible part together with everything below it,
        // since its children are not yet queued at this point.
        QAccessibleInterface *iface = pending.takeFirst();
        if (!iface || iface->state().invisible)
            continue;
        for (int n = 0; n < iface->childCount(); ++n)
            pending << iface->child(n);
        // A part that is no QObject gives null here. The casts below pass null through, so such a
        // part is not counted as an editor.
        const QObject *object = iface->object();
        if (!qobject_cast<const ColourSlider *>(object) && !qobject_cast<const QAbstractSpinBox *>(object)
            && !qobject_cast<const HSPicker *>(object))
            continue;
        ++editors;
        // An editor without an object name still adds an empty string to the list. The list is
        // then no longer empty, and the check after the loop fails as it should.
        if (iface->text(QAccessible::Name).isEmpty())
            unnamed << object->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    // Without a lower bound the test would pass when the walk found no editor at all, as nothing
    // would then be unnamed.
    QVERIFY2(editors >= 7, qPrintable(QString::number(editors)));
}

void tst_AccessibleFactory::onlyAControlThatTakesInputChanges_data()
{
    QTest::addColumn<MakeControl>("make");
    QTest::addColumn<QString>("state");

    // The value 5 in a range of 0 to 100 leaves room on both sides, so that an increase and a
    // decrease can each show an effect. At either end one of them would change nothing even on an
    // enabled control. The other ranged controls below are set up alike.
    const auto spinBox = [](QWidget *parent) -> QWidget * {
        auto *spin = new QSpinBox(parent);
        spin->setRange(0, 100);
        spin->setValue(5);
        return spin;
    };
    const auto doubleSpinBox = [](QWidget *parent) -> QWidget * {
        auto *spin = new QDoubleSpinBox(parent);
        spin->setRange(0, 100);
        spin->setValue(5);
        return spin;
    };
    const auto slider = [](QWidget *parent) -> QWidget * {
        auto *slider = new QSlider(Qt::Horizontal, parent);
        slider->setRange(0, 100);
        slider->setValue(5);
        return slider;
    };
    const auto scrollBar = [](QWidget *parent) -> QWidget * {
        auto *bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setRange(0, 100);
        bar->setValue(5);
        return bar;
    };
    const auto dial = [](QWidget *parent) -> QWidget * {
        auto *dial = new QDial(parent);
        dial->setRange(0, 100);
        dial->setValue(5);
        return dial;
    };
    // A group box that is made checkable starts out checked, so here a toggle shows as a change to
    // unchecked.
    const auto groupBox = [](QWidget *parent) -> QWidget * {
        auto *box = new QGroupBox(QStringLiteral("Sync at"), parent);
        box->setCheckable(true);
        return box;
    };
    const auto checkablePushButton = [](QWidget *parent) -> QWidget * {
        auto *button = new QPushButton(QStringLiteral("Lock"), parent);
        button->setCheckable(true);
        return button;
    };
    // Covers the button that Qt has no specific interface for, so the rule is tested on the plain
    // abstract button too.
    const auto paintedButton = [](QWidget *parent) -> QWidget * {
        auto *button = new PaintedButton(parent);
        button->setText(QStringLiteral("Lock"));
        button->setCheckable(true);
        return button;
    };
    // Two entries, so that there is another one to change to.
    const auto comboBox = [](QWidget *parent) -> QWidget * {
        auto *combo = new QComboBox(parent);
        combo->addItems({QStringLiteral("English"), QStringLiteral("中文")});
        return combo;
    };
    const auto editableComboBox = [](QWidget *parent) -> QWidget * {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        combo->addItems({QStringLiteral("10.0.0.1"), QStringLiteral("10.0.0.2")});
        return combo;
    };
    // Each entry holds the name for the row, the maker, and whether the control has a readOnly
    // property to set. A true for a control without that property would make the test fail where
    // it sets it.
    const QList<std::tuple<const char *, MakeControl, bool>> kinds{
        {"line edit", [](QWidget *parent) -> QWidget * { return new QLineEdit(QStringLiteral("Evening"), parent); }, true},
        {"spin box", spinBox, true},
        {"double spin box", doubleSpinBox, true},
        {"time edit", [](QWidget *parent) -> QWidget * { return new QTimeEdit(QTime(7, 0), parent); }, true},
        {"text edit", [](QWidget *parent) -> QWidget * { return new QTextEdit(QStringLiteral("Evening"), parent); }, true},
        {"plain text edit",
         [](QWidget *parent) -> QWidget * { return new QPlainTextEdit(QStringLiteral("Evening"), parent); }, true},
        {"slider", slider, false},
        {"scroll bar", scrollBar, false},
        {"dial", dial, false},
        {"checkable group box", groupBox, false},
        {"check box", [](QWidget *parent) -> QWidget * { return new QCheckBox(QStringLiteral("Lock"), parent); }, false},
        {"radio button", [](QWidget *parent) -> QWidget * { return new QRadioButton(QStringLiteral("Lock"), parent); }, false},
        {"checkable push button", checkablePushButton, false},
        {"button of another kind", paintedButton, false},
        {"combo box", comboBox, false},
        {"editable combo box", editableComboBox, false},
        {"colour slider",
         [](QWidget *parent) -> QWidget * { return new ColourSlider(ColourSlider::Hue, Qt::Horizontal, parent); }, false},
    };
    // Every kind gets four rows, and those marked true a fifth. With 17 kinds, 6 of them marked,
    // that makes 17 * 4 + 6 = 74 rows.
    for (const auto &[name, make, readOnly] : kinds) {
        QTest::addRow("%s, enabled", name) << make << QStringLiteral("enabled");
        QTest::addRow("%s, disabled", name) << make << QStringLiteral("disabled");
        QTest::addRow("%s, in a disabled form", name) << make << QStringLiteral("disabled form");
        QTest::addRow("%s, behind a modal dialog", name) << make << QStringLiteral("blocked");
        if (readOnly)
            QTest::addRow("%s, read-only", name) << make << QStringLiteral("read-only");
    }
}

// What the mouse and the keys cannot change, the bus cannot either: every action, value and text
// it asks of a disabled or read-only control, or of one behind a modal dialog, changes nothing.
// Enabled, the same requests do change it, so a request that could not have worked proves
// nothing.
void tst_AccessibleFactory::onlyAControlThatTakesInputChanges()
{
    QFETCH(MakeControl, make);
    QFETCH(QString, state);
    QWidget window;
    // The control sits in a form inside the window and not in the window directly, so that the
    // "disabled form" rows can disable the parent and leave the control's own setting alone.
    auto *form = new QWidget(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(form);
    QWidget *control = make(form);
    (new QVBoxLayout(form))->addWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDialog question;
    if (state == QLatin1String("disabled"))
        control->setEnabled(false);
    else if (state == QLatin1String("disabled form"))
        form->setEnabled(false);
    else if (state == QLatin1String("read-only"))
        QVERIFY(control->setProperty("readOnly", true));
    if (state == QLatin1String("blocked")) {
        // Modality has to be set before the dialog is shown to take effect. The dialog is shown
        // with show() and not exec(), which would not return until it was closed and so leave no
        // chance to make requests behind it.
        question.setModal(true);
        question.show();
        QVERIFY(QTest::qWaitForWindowExposed(&question));
    }

    const QStringList changes = changesByTheBus(control);
    if (state == QLatin1String("enabled")) {
        // In the enabled rows an empty list is the failure: it would mean the requests cannot
        // affect this kind of control, and its other rows would then pass without proving
        // anything.
        QVERIFY2(!changes.isEmpty(), qPrintable(shownState(control)));
    } else {
        QVERIFY2(changes.isEmpty(), qPrintable(changes.join(QLatin1Char('\n'))));
        // Nothing is offered either.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control);
        // A control with no action interface counts as offering nothing.
        const QStringList offered = iface->actionInterface() ? iface->actionInterface()->actionNames() : QStringList();
        // A read-only control may still offer other actions, so the check rules out just the
        // increase. In the remaining states the list has to be empty.
        if (state == QLatin1String("read-only"))
            QVERIFY2(!offered.contains(QAccessibleActionInterface::increaseAction()), qPrintable(offered.join(QLatin1Char(' '))));
        else
            QVERIFY2(offered.isEmpty(), qPrintable(offered.join(QLatin1Char(' '))));
    }
    // Once the question is answered the window is the user's again.
    if (state == QLatin1String("blocked")) {
        // Hiding the dialog ends its modality. That the same control then changes shows that the
        // dialog was what held the requests back, and that the refusal is not remembered.
        question.hide();
        QVERIFY2(!changesByTheBus(control).isEmpty(), qPrintable(shownState(control)));
    }
}

// In front of Qt's interface the guard says what Qt's says, and goes with its control.
void tst_AccessibleFactory::guardAnswersAsQtDoes()
{
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("Evening"), &window);
    edit->setAccessibleName(QStringLiteral("Name"));
    auto *spin = new QSpinBox(&window);
    spin->setRange(0, 100);
    spin->setValue(7);
    window.show();
    QAccessibleInterface *text = QAccessible::queryAccessibleInterface(edit);
    // A second query must give the interface already made for the control, as the pointer is used
    // for the rest of the test.
    QCOMPARE(QAccessible::queryAccessibleInterface(edit), text);
    QCOMPARE(text->role(), QAccessible::EditableText);
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("Name"));
    QCOMPARE(text->text(QAccessible::Value), QStringLiteral("Evening"));
    QCOMPARE(text->object(), edit);
    QCOMPARE(text->parent()->object(), &window);
    QVERIFY(text->textInterface());
    // "Evening" has 7 characters, so the insertion at offset 7 in the next line is at the very end
    // and gives "Evening light".
    QCOMPARE(text->textInterface()->characterCount(), 7);
    text->editableTextInterface()->insertText(7, QStringLiteral(" light"));
    QCOMPARE(edit->text(), QStringLiteral("Evening light"));
    QAccessibleInterface *number = QAccessible::queryAccessibleInterface(spin);
    QCOMPARE(number->role(), QAccessible::SpinBox);
    QCOMPARE(number->valueInterface()->currentValue().toInt(), 7);
    QCOMPARE(number->valueInterface()->maximumValue().toInt(), 100);
    number->valueInterface()->setCurrentValue(9);
    QCOMPARE(spin->value(), 9);
    // The id is taken while the control is alive, because the interface pointer must not be used
    // once the control is gone. Afterwards the lookup by id has to find nothing.
    const QAccessible::Id id = QAccessible::uniqueId(text);
    delete edit;
    QVERIFY(!QAccessible::accessibleInterface(id));
}

void tst_AccessibleFactory::itemViewRowsAreParts_data()
{
    QTest::addColumn<bool>("underFolder"); // the view's root is the row "folder"
    QTest::addColumn<int>("selectionMode");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("current");
    // An empty string means that no part is focused and that the list has no focus child.
    QTest::addColumn<QString>("focused"); // the part focused and the list's focus child
    QTest::addColumn<QString>("selected");
    const int single = QAbstractItemView::SingleSelection;
    QTest::newRow("focused: the current row") << false << single << true << 2 << "row 2" << "row 2";
    // Focus and selection are separate: row 2 stays selected while the focus is elsewhere. The
    // next row is the reverse, with row 3 current and focused but nothing selected.
    QTest::newRow("no focus: none") << false << single << false << 2 << "" << "row 2";
    QTest::newRow("no selection: nothing selectable") << false << int(QAbstractItemView::NoSelection) << true << 3
                                                      << "row 3" << "";
    // Here current counts from the folder, so 1 means "inner 1" and not "row 1".
    QTest::newRow("rows under the root") << true << single << true << 1 << "inner 1" << "inner 1";
}

// An item view's parts are the rows under its root: each is focusable, selectable as the view's
// selection mode lets it, focused only while the view has the focus and the row is current, and
// placed where the view paints it, or nowhere while it is scrolled out of the viewport. The focus
// child is the current row's part.
void tst_AccessibleFactory::itemViewRowsAreParts()
{
    QFETCH(bool, underFolder);
    QFETCH(int, selectionMode);
    QFETCH(bool, focus);
    QFETCH(int, current);
    QFETCH(QString, focused);
    QFETCH(QString, selected);
    // Registered before the view is first queried, so that the query finds the class. The test
    // runs once per data row, so the same name is registered repeatedly.
    AccessibleFactory::registerClass(QStringLiteral("RowsView"), &AccessibleRows::create);
    QStandardItemModel model;
    // Forty rows are far more than a view 120 pixels high can show, which ensures that some are
    // scrolled out.
    for (int row = 0; row < 40; ++row)
        model.appendRow(new QStandardItem(QStringLiteral("row %1").arg(row)));
    auto *folder = new QStandardItem(QStringLiteral("folder"));
    for (int row = 0; row < 3; ++row)
        folder->appendRow(new QStandardItem(QStringLiteral("inner %1").arg(row)));
    model.appendRow(folder);
    QWidget window;
    // Takes the focus in the "no focus" row, so that the window is active there as well and the
    // view alone lacks the focus.
    auto *other = new QLineEdit(&window);
    auto *view = new RowsView(&window);
    // The model is set before the root index, because setting a model resets the root.
    view->setModel(&model);
    if (underFolder)
        view->setRootIndex(folder->index());
    view->setSelectionMode(QAbstractItemView::SelectionMode(selectionMode));
    view->setGeometry(0, 40, 200, 120);
    window.resize(200, 160);
    window.show();
    // A widget has the focus only in an active window, so the test waits for activation before it
    // asks about focus.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    (focus ? static_cast<QWidget *>(view) : other)->setFocus();
    // Comes after the root and the selection mode because it depends on both: the index is built
    // under the root, and making a row current also selects it if the mode allows.
    view->setCurrentIndex(model.index(current, 0, view->rootIndex()));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view);
    QVERIFY(dynamic_cast<AccessibleRows *>(list));
    const int rows = model.rowCount(view->rootIndex());
    // The view's own widgets, its viewport and scroll bars, come first.
    const int first = list->childCount() - rows;
    QCOMPARE(static_cast<AccessibleRows *>(list)->itemCount(), rows);
    QStringList focusedParts;
    QStringList selectedParts;
    for (int row = 0; row < rows; ++row) {
        // The offset skips the view's own widgets. The part reached through the tree and the one
        // reached by its row number must be the same interface.
        QAccessibleInterface *part = list->child(first + row);
        QCOMPARE(part, static_cast<AccessibleRows *>(list)->item(row));
        QCOMPARE(part->role(), QAccessible::ListItem);
        const QAccessible::State state = part->state();
        QVERIFY(state.focusable);
        QCOMPARE(bool(state.selectable), selectionMode != QAbstractItemView::NoSelection);
        if (state.focused)
            focusedParts << part->text(QAccessible::Name);
        if (state.selected)
            selectedParts << part->text(QAccessible::Name);
        const QRect painted = view->visualRect(model.index(row, 0, view->rootIndex()));
        // A row that is partly in view counts as visible; it is invisible once its rectangle no
        // longer meets the viewport at all.
        QCOMPARE(bool(state.invisible), !view->viewport()->rect().intersects(painted));
        // The rectangle is compared just for rows that lie wholly inside the viewport. visualRect
        // is relative to the viewport, so adding the viewport's position turns it into the view's
        // own coordinates.
        if (view->viewport()->rect().contains(painted))
            QCOMPARE(static_cast<AccessibleRows *>(list)->itemRect(row), painted.translated(view->viewport()->pos()));
    }
    // At the top level there are 41 rows, 40 plain ones and the folder, so rows - 2 = 39 is "row
    // 39", well below the visible part. The folder's 3 inner rows may all fit, hence the
    // exception.
    QVERIFY(underFolder || list->child(first + rows - 2)->state().invisible);
    // The names are joined, so a second focused or selected part would show up as "row 2,row 5"
    // and fail the comparison.
    QCOMPARE(focusedParts.join(','), focused);
    QCOMPARE(selectedParts.join(','), selected);
    QCOMPARE(list->focusChild() ? list->focusChild()->text(QAccessible::Name) : QString(), focused);
}

// Provides main() with the application object that widgets need. The moc output has to be included
// in this source because its Q_OBJECT classes are declared here and not in a header.
QTEST_MAIN(tst_AccessibleFactory)
#include "tst_accessiblefactory.moc"
