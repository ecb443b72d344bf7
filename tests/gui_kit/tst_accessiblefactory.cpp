// The toolkit's accessible interfaces on their own: every button kind pressed or toggled through
// QAccessible is clicked as by the mouse, so its action, its group and its clicked listeners hear
// it; a button's menu lists its entries; the painted controls answer for their parts.
#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/accessiblefactory.h"
#include "gui_kit/accessibleorviktabbar.h"
#include "gui_kit/accessibleviewtabbar.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourslider.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/segmentedcontrol.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

class TwoTabs : public AbstractViewTabBar
{
public:
    TwoTabs() : AbstractViewTabBar(3)
    {
        finishTabs();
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

} // namespace

Q_DECLARE_METATYPE(Make)

class tst_AccessibleFactory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
};

void tst_AccessibleFactory::initTestCase()
{
    AccessibleFactory::install();
    AccessibleFactory::install();
    QVERIFY(AccessibleFactory::isInstalled());
}

void tst_AccessibleFactory::actionIsAClick_data()
{
    QTest::addColumn<Make>("make");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("triggers"); // the button's action is triggered

    const Make toolButton = [](QWidget *parent, QAction *action) {
        auto *button = new QToolButton(parent);
        button->setDefaultAction(action);
        return button;
    };
    const Make pushButton = [](QWidget *parent, QAction *) {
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
    QAbstractButton *button = make(&window, command);
    window.show();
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
    QTRY_COMPARE(clicked.count(), 1);
    QVERIFY(button->isChecked());
    QVERIFY(iface->state().checked);
    QCOMPARE(triggered.count(), triggers ? 1 : 0);
    QCOMPARE(toggled.count(), triggers ? 1 : 0);
    QCOMPARE(command->isChecked(), triggers);
}

// A menu nobody opened is in the tree below its button: each visible entry but separators, named
// without its mnemonic, pressed by triggering its action once the caller has its answer.
void tst_AccessibleFactory::menuEntriesAreChildren()
{
    QWidget window;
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
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAccessibleName(QStringLiteral("Main menu"));
    window.show();

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->role(), QAccessible::ButtonMenu);
    QVERIFY(iface->state().hasPopup);
    QCOMPARE(iface->actionInterface()->actionNames().first(), QAccessibleActionInterface::showMenuAction());
    QCOMPARE(iface->childCount(), 2);
    QAccessibleInterface *first = iface->child(0);
    QCOMPARE(first->text(QAccessible::Name), QStringLiteral("Open..."));
    QCOMPARE(first->role(), QAccessible::MenuItem);
    QCOMPARE(first->parent(), iface);
    QCOMPARE(iface->indexOfChild(first), 0);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Off"));
    QVERIFY(iface->child(1)->state().disabled);
    QVERIFY(iface->child(1)->actionInterface()->actionNames().isEmpty());
    QCOMPARE(iface->child(0), first);

    QSignalSpy triggered(open, &QAction::triggered);
    first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(triggered.count(), 0);
    QTRY_COMPARE(triggered.count(), 1);

    // An entry that goes leaves its place invalid, never dangling.
    delete open;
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
    QAccessibleInterface *third = iface->child(1);
    QCOMPARE(third->text(QAccessible::Name), QStringLiteral("Third"));
    QCOMPARE(third->role(), QAccessible::PageTab);
    QCOMPARE(third->rect().topLeft(), bar.mapToGlobal(bar.tabRect(2).topLeft()));
    QVERIFY(!third->state().selected);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(bar.currentIndex(), 2);
    QCOMPARE(activated.count(), 1);
    QVERIFY(third->state().selected);
    QCOMPARE(iface->childAt(third->rect().center().x(), third->rect().center().y()), third);
}

// As through the mouse, a view pops out of a window that shows another: the current view's tab
// offers only to be pressed, and none pops out while the bar has pop-out off.
void tst_AccessibleFactory::viewTabsOfferPopOutForOtherViews()
{
    TwoTabs bar;
    bar.setCurrentIndex(0);
    bar.setPopOutEnabled(true);
    bar.show();
    QSignalSpy popOut(&bar, &AbstractViewTabBar::popOutRequested);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&bar);
    QCOMPARE(iface->childCount(), 2);
    const QString press = QAccessibleActionInterface::pressAction();
    const QString open = AccessibleViewTabBar::popOutAction();
    const auto actions = [iface] {
        return QList<QStringList>{iface->child(0)->actionInterface()->actionNames(),
                                  iface->child(1)->actionInterface()->actionNames()};
    };
    QCOMPARE(actions(), (QList<QStringList>{{press}, {press, open}}));
    iface->child(1)->actionInterface()->doAction(open);
    QCOMPARE(popOut.count(), 1);
    QCOMPARE(popOut.at(0).at(0).toInt(), 2);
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
    iface->child(0)->actionInterface()->doAction(AccessibleOrvikTabBar::closeAction());
    QCOMPARE(model.count(), 1);
    QCOMPARE(iface->childCount(), 1);
    QCOMPARE(iface->child(0)->text(QAccessible::Name), QStringLiteral("Lobby"));
}

void tst_AccessibleFactory::segmentsAreClicked()
{
    SegmentedControl control;
    control.addSegment(QStringLiteral("Time"));
    control.addSegment(QStringLiteral("<<"));
    control.setSegmentToolTip(1, QStringLiteral("Back a page"));
    control.addSegment(QStringLiteral("Off"));
    control.setSegmentEnabled(2, false);
    control.setCurrentIndex(0);
    control.show();
    QSignalSpy changed(&control, &SegmentedControl::currentIndexChanged);
    QSignalSpy clicked(&control, &SegmentedControl::clicked);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&control);
    QCOMPARE(iface->childCount(), 3);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("Back a page"));
    QCOMPARE(iface->child(1)->role(), QAccessible::RadioButton);
    QVERIFY(iface->child(0)->state().checked);
    QVERIFY(iface->child(2)->state().disabled);
    QVERIFY(iface->child(2)->actionInterface()->actionNames().isEmpty());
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
    QSignalSpy changed(&slider, qOverload<float>(&ColourSlider::levelChanged));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&slider);
    QCOMPARE(iface->role(), QAccessible::Slider);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Hue"));
    QAccessibleValueInterface *value = iface->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->maximumValue().toInt(), 360);
    QVERIFY(!value->currentValue().isValid());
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
    QList<QAccessibleInterface *> pending{QAccessible::queryAccessibleInterface(&picker)};
    while (!pending.isEmpty()) {
        QAccessibleInterface *iface = pending.takeFirst();
        if (!iface || iface->state().invisible)
            continue;
        for (int n = 0; n < iface->childCount(); ++n)
            pending << iface->child(n);
        const QObject *object = iface->object();
        if (!qobject_cast<const ColourSlider *>(object) && !qobject_cast<const QAbstractSpinBox *>(object)
            && !qobject_cast<const HSPicker *>(object))
            continue;
        ++editors;
        if (iface->text(QAccessible::Name).isEmpty())
            unnamed << object->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char(' '))));
    QVERIFY2(editors >= 7, qPrintable(QString::number(editors)));
}

QTEST_MAIN(tst_AccessibleFactory)
#include "tst_accessiblefactory.moc"
