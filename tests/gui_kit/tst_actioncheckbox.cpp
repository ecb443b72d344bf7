/*
 * Checks that a check box bound to a QAction stays in step with it in both directions: a click on
 * the box goes through the action, and changes of the action show on the box. In each test the
 * window owns the box, while the actions are locals declared later, so they are destroyed while
 * the box still exists.
 */
#include "gui_kit/actioncheckbox.h"

#include <QAction>
#include <QSignalSpy>
#include <QtTest>

class tst_ActionCheckBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clickTriggersTheAction();
    void mirrorsTheAction();
    void newActionDetachesTheOld();
    void showsTheActionText();
};

void tst_ActionCheckBox::clickTriggersTheAction()
{
    QWidget window;
    auto *box = new ActionCheckBox(&window);
    QAction action("Snap");
    box->setAction(&action);
    // The action was created without being checkable, so setAction() must have made it so.
    QVERIFY(action.isCheckable());
    QSignalSpy triggered(&action, &QAction::triggered);
    box->click();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(triggered.first().first().toBool(), true);
    QVERIFY(action.isChecked());
    QVERIFY(box->isChecked());
    box->click();
    QVERIFY(!action.isChecked());
    QVERIFY(!box->isChecked());
}

void tst_ActionCheckBox::mirrorsTheAction()
{
    QWidget window;
    auto *box = new ActionCheckBox(&window);
    QAction action("Grid");
    action.setCheckable(true);
    action.setEnabled(false);
    action.setVisible(false);
    action.setToolTip("Shows the grid");
    QSignalSpy toggled(box, &QCheckBox::toggled);
    box->setAction(&action);
    QVERIFY(!box->isEnabled());
    QVERIFY(box->isHidden());
    QCOMPARE(box->toolTip(), QString("Shows the grid"));
    action.setEnabled(true);
    action.setVisible(true);
    action.setChecked(true);
    QVERIFY(box->isEnabled());
    // isHidden() reads the box's own flag; the window is never shown, so isVisible() would be
    // false either way.
    QVERIFY(!box->isHidden());
    QVERIFY(box->isChecked());
    // Mirroring the action does not signal as if the user had clicked.
    QCOMPARE(toggled.count(), 0);
}

void tst_ActionCheckBox::newActionDetachesTheOld()
{
    QWidget window;
    auto *box = new ActionCheckBox(&window);
    QAction first("First");
    QAction second("Second");
    box->setAction(&first);
    box->setAction(&second);
    QVERIFY(!box->actions().contains(&first));
    first.setChecked(true);
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(second.isChecked());
    // Still checked from the direct call above: a click that also reached the detached action
    // would have cleared it.
    QVERIFY(first.isChecked());
    box->removeAction(&second);
    // Taking the bound action out through QWidget's own removeAction() must end the binding too.
    QCOMPARE(box->action(), nullptr);
}

void tst_ActionCheckBox::showsTheActionText()
{
    QWidget window;
    auto *box = new ActionCheckBox(&window);
    QAction action("Outlines");
    box->setAction(&action);
    QCOMPARE(box->text(), QString());
    box->setShowActionText(true);
    QCOMPARE(box->text(), QString("Outlines"));
    action.setText("Outlines only");
    QCOMPARE(box->text(), QString("Outlines only"));
    box->setShowActionText(false);
    QCOMPARE(box->text(), QString());
}

QTEST_MAIN(tst_ActionCheckBox)
#include "tst_actioncheckbox.moc"
