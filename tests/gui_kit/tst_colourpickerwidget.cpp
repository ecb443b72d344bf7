/*
 * Exercises the single colour picker popover that colour buttons share, and the callbacks through
 * which it reports to whoever opened it. A test shows a window with two buttons, opens the popover
 * with showPopover, edits through a spin box, the wheel or a swatch, and then compares what the
 * callbacks recorded with what the picker and the buttons show. The picker instance survives the
 * closing of its popover, and the recent colour list is registered with the class, so cleanup
 * resets both between tests. The first test expects that no instance exists yet, so it has to stay
 * ahead of the tests that open the popover.
 */
#include "fakecursor.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/colourpicker.h"
#include "gui_kit/colourpickerwidget.h"
#include "gui_kit/colourspinbox.h"
#include "gui_kit/colourswatch.h"
#include "gui_kit/colourswatchwidget.h"
#include "gui_kit/colourvalues.h"
#include "gui_kit/hspicker.h"
#include "gui_kit/popover.h"
#include "mouseevents.h"
#include "rgbdatahelpers.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// One owner's view of the popover: every callback call, in order.
struct Owner
{
    // Repeated colours are kept too, so comparing the whole list also checks the number of calls.
    QList<RGBData> changed;
    QList<RGBData> finished;

    // The callback captures this, so the Owner must stay in place for as long as the popover can
    // call it. The tests declare it before the Editor, which is therefore destroyed first.
    ColourPickerWidget::Callback onChanged()
    {
        return [this](const RGBData &colour) { changed << colour; };
    }
    ColourPickerWidget::Callback onFinished()
    {
        return [this](const RGBData &colour) { finished << colour; };
    }
};

// A window with two colour buttons, as a property editor shows them.
struct Editor
{
    // Declared before the buttons because their initialisers take its address; as their parent it
    // also deletes them.
    QWidget window;
    ColourButton *first = new ColourButton(&window);
    ColourButton *second = new ColourButton(&window);

    Editor()
    {
        window.resize(600, 500);
        // There is no layout, so the positions are fixed: the buttons end at y 33 and leave the
        // rest of the window free below them.
        first->setGeometry(10, 10, 60, 24);
        second->setGeometry(100, 10, 60, 24);
    }
};

// Replaces the number as a user would. The tests count one change for each call, so typing 100
// must not report 1 and 10 on the way.
void typeInto(ColourSpinBox *spinBox, int value)
{
    // Without the selection the digits would be added to the number already shown.
    spinBox->selectAll();
    QTest::keyClicks(spinBox, QString::number(value));
    QTest::keyClick(spinBox, Qt::Key_Enter);
}

} // namespace

class tst_ColourPickerWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void openingShowsTheColourAndCallsNoOwner();
    void editsCallOnChangedAtOnce();
    void defaultOnChangedRecoloursTheButtonWhileDragging();
    void closingCallsOnFinishedOnce_data();
    void closingCallsOnFinishedOnce();
    void secondButtonRetargets();
    void sameColourKeepsChangedHere();
    void optionsFollowEachOpening();
    void recentColoursRecordWhatWasEdited();
    void buttonDeletedWhileOpen();

private:
    FakeCursor m_cursor;
};

void tst_ColourPickerWidget::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariant, which needs their types registered before a
    // spy is created.
    qRegisterMetaType<RGBData>();
}

// Qt Test calls this after each test function and data row, also after a failed one, so an open
// popover does not reach the next test.
void tst_ColourPickerWidget::cleanup()
{
    Popover::closeAllPopovers();
    // The list used by recentColoursRecordWhatWasEdited is a local variable there, so the pointer
    // must not carry over to a later test.
    ColourPickerWidget::setRecentColours(nullptr);
}

void tst_ColourPickerWidget::openingShowsTheColourAndCallsNoOwner()
{
    // Qt Test runs the slots in the order of their declaration, so this holds only while no
    // earlier test calls showPopover.
    QVERIFY(!ColourPickerWidget::instance());
    Owner owner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(255, 0, 0));
    const Popover::Handle handle =
        ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, owner.onChanged(), owner.onFinished(), false, false);
    QVERIFY(!handle.isEmpty());
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    QVERIFY(shared);
    QCOMPARE(handle.contents(), shared);
    QVERIFY(shared->isVisible());
    QCOMPARE(shared->colour(), rgba(255, 0, 0));
    QCOMPARE(shared->picker()->colour(), rgba(255, 0, 0));
    // Loading the button's colour into the picker must not count as an edit.
    QVERIFY(owner.changed.isEmpty());
    QVERIFY(owner.finished.isEmpty());
    // Opened below the button.
    QVERIFY(shared->mapTo(&editor.window, QPoint(0, 0)).y() > editor.first->geometry().bottom());
    // The swatch row stays empty: no recent colours are kept.
    QCOMPARE(shared->swatchWidget()->count(), 0);
    QVERIFY(!shared->swatchWidget()->isVisible());
}

void tst_ColourPickerWidget::editsCallOnChangedAtOnce()
{
    Owner owner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(255, 0, 0));
    ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, owner.onChanged(), owner.onFinished(), false, false);
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    QSignalSpy changed(shared, &ColourPickerWidget::colourChanged);
    typeInto(shared->picker()->findChild<ColourSpinBox *>("greenSpinBox"), 100);
    // Only green moves: 100 typed over (255, 0, 0) gives (255, 100, 0).
    QCOMPARE(owner.changed, QList<RGBData>({rgba(255, 100, 0)}));
    QCOMPARE(changed.count(), 1);
    QVERIFY(shared->changedHere());
    typeInto(shared->picker()->findChild<ColourSpinBox *>("blueSpinBox"), 7);
    // The second edit builds on the first, so green stays at 100 while blue becomes 7.
    QCOMPARE(owner.changed, QList<RGBData>({rgba(255, 100, 0), rgba(255, 100, 7)}));
    QVERIFY(owner.finished.isEmpty());
    // Given owner callbacks, the button is the owner's business.
    QCOMPARE(editor.first->colour(), rgba(255, 0, 0));
}

void tst_ColourPickerWidget::defaultOnChangedRecoloursTheButtonWhileDragging()
{
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(255, 0, 0));
    // Empty callbacks select the default behaviour, in which the edited colour goes straight to
    // the button.
    ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, {}, {}, false, false);
    ColourPicker *picker = ColourPickerWidget::instance()->picker();
    picker->setView(ColourPicker::HueSaturationView);
    auto *wheel = picker->findChild<HSPicker *>("hsPicker");
    // findChild also returns hidden widgets, so this check is what proves that the view was
    // switched.
    QVERIFY(wheel->isVisible());
    const QPoint centre = wheel->rect().center();
    press(wheel, centre);
    const RGBData pressed = editor.first->colour();
    QVERIFY(pressed != rgba(255, 0, 0));
    // A quarter of the height above the centre is still inside the widget but selects a different
    // colour.
    dragTo(wheel, centre + QPoint(0, -wheel->height() / 4));
    const RGBData dragged = editor.first->colour();
    QVERIFY(dragged != pressed);
    // Still held: the button follows before the release.
    QCOMPARE(dragged, ColourPickerWidget::instance()->colour());
    release(wheel, centre + QPoint(0, -wheel->height() / 4));
}

void tst_ColourPickerWidget::closingCallsOnFinishedOnce_data()
{
    QTest::addColumn<bool>("edit");
    // Closing reports the colour even when nothing was edited.
    QTest::newRow("unedited") << false;
    QTest::newRow("edited") << true;
}

void tst_ColourPickerWidget::closingCallsOnFinishedOnce()
{
    QFETCH(bool, edit);
    Owner owner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(0, 0, 200));
    Popover::Handle handle =
        ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, owner.onChanged(), owner.onFinished(), false, false);
    if (edit)
        typeInto(ColourPickerWidget::instance()->picker()->findChild<ColourSpinBox *>("redSpinBox"), 9);
    handle.close();
    QVERIFY(!ColourPickerWidget::instance()->isVisible());
    // The edited row turns (0, 0, 200) into (9, 0, 200). The call is expected by the time close
    // returns, without running the event loop.
    QCOMPARE(owner.finished, QList<RGBData>({edit ? rgba(9, 0, 200) : rgba(0, 0, 200)}));
    QCOMPARE(owner.changed.size(), edit ? 1 : 0);
    // Deferred deletions normally wait for the event loop. Running them here shows that the
    // teardown after closing does not call onFinished a second time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(owner.finished.size(), 1);
}

void tst_ColourPickerWidget::secondButtonRetargets()
{
    Owner firstOwner;
    Owner secondOwner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(255, 0, 0));
    editor.second->setColour(rgba(0, 255, 0));
    const Popover::Handle first = ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, firstOwner.onChanged(),
                                                                  firstOwner.onFinished(), false, false);
    QVERIFY(!first.isEmpty());
    const Popover::Handle second = ColourPickerWidget::showPopover(
        editor.second, Qt::BottomEdge, secondOwner.onChanged(), secondOwner.onFinished(), false, false);
    // An empty handle means that no new popover was opened: the open one moved over to the second
    // button.
    QVERIFY(second.isEmpty());
    QCOMPARE(Popover::openPopovers().size(), 1);
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    QCOMPARE(shared->colour(), rgba(0, 255, 0));
    QVERIFY(firstOwner.changed.isEmpty() && secondOwner.changed.isEmpty());
    typeInto(shared->picker()->findChild<ColourSpinBox *>("blueSpinBox"), 40);
    QVERIFY(firstOwner.changed.isEmpty());
    QCOMPARE(secondOwner.changed, QList<RGBData>({rgba(0, 255, 40)}));
    Popover::closeAllPopovers();
    // The first owner lost the popover when it was retargeted, so it hears nothing of the closing
    // either.
    QVERIFY(firstOwner.finished.isEmpty());
    QCOMPARE(secondOwner.finished, QList<RGBData>({rgba(0, 255, 40)}));
}

void tst_ColourPickerWidget::sameColourKeepsChangedHere()
{
    Owner owner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(1, 2, 3));
    ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, owner.onChanged(), owner.onFinished(), false, false);
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    typeInto(shared->picker()->findChild<ColourSpinBox *>("redSpinBox"), 50);
    QVERIFY(shared->changedHere());
    QSignalSpy pickerChanged(shared->picker(), &ColourPicker::colourChanged);
    // This is the colour the picker already has after 50 was typed, as when an owner echoes the
    // edit back. It must neither reset changedHere nor signal again.
    shared->setColour(rgba(50, 2, 3));
    QVERIFY(shared->changedHere());
    QCOMPARE(pickerChanged.count(), 0);
    // The owner shows a new value: the open picker follows and the owner hears it back.
    shared->setColour(rgba(60, 2, 3));
    QCOMPARE(pickerChanged.count(), 1);
    QCOMPARE(shared->picker()->colour(), rgba(60, 2, 3));
    // One entry comes from typing 50 and one from setting 60; the echo of 50 added none.
    QCOMPARE(owner.changed.size(), 2);
}

void tst_ColourPickerWidget::optionsFollowEachOpening()
{
    Owner owner;
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    // This overload takes a colour and a rectangle in the parent's coordinates instead of a
    // button. The last two arguments turn on alpha and temperature.
    Popover::Handle handle = ColourPickerWidget::showPopover(rgba(1, 2, 3, 100), editor.first->parentWidget(),
                                                             editor.first->geometry(), Qt::BottomEdge,
                                                             owner.onChanged(), owner.onFinished(), true, true);
    ColourPicker *picker = ColourPickerWidget::instance()->picker();
    QCOMPARE(picker->options(), ColourPicker::AlphaOption | ColourPicker::TemperatureOption);
    QCOMPARE(picker->colour(), rgba(1, 2, 3, 100));
    handle.close();
    ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, owner.onChanged(), owner.onFinished(), false, false);
    // The same picker object serves both openings, so the options and the alpha of 100 from the
    // first must not linger.
    QCOMPARE(picker->options(), 0);
    QCOMPARE(picker->colour().a, 255);
}

void tst_ColourPickerWidget::recentColoursRecordWhatWasEdited()
{
    ColourSwatch recent(4);
    ColourPickerWidget::setRecentColours(&recent);
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    editor.first->setColour(rgba(5, 5, 5));
    Popover::Handle handle = ColourPickerWidget::showPopover(editor.first, Qt::BottomEdge, {}, {}, false, false);
    ColourPickerWidget *shared = ColourPickerWidget::instance();
    typeInto(shared->picker()->findChild<ColourSpinBox *>("redSpinBox"), 77);
    handle.close();
    // Only the result of the edit is recorded; the starting colour (5, 5, 5) does not enter the
    // list.
    QCOMPARE(recent.colours(), QList<RGBData>({rgba(77, 5, 5)}));
    QCOMPARE(editor.first->colour(), rgba(77, 5, 5));
    // Shown again, the row offers the recent colour; picking it recolours the button.
    handle = ColourPickerWidget::showPopover(editor.second, Qt::BottomEdge, {}, {}, false, false);
    QCOMPARE(shared->swatchWidget()->count(), 1);
    shared->swatchWidget()->widgetAt(0)->click();
    QCOMPARE(editor.second->colour(), rgba(77, 5, 5));
    handle.close();
}

void tst_ColourPickerWidget::buttonDeletedWhileOpen()
{
    Editor editor;
    editor.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.window));
    ColourPickerWidget::showPopover(editor.second, Qt::BottomEdge, {}, {}, false, false);
    // Deleting a child also removes it from its parent, so the window will not delete the button
    // again.
    delete editor.second;
    editor.second = nullptr;
    // The default owner was that button: edits now reach nobody.
    typeInto(ColourPickerWidget::instance()->picker()->findChild<ColourSpinBox *>("redSpinBox"), 12);
    QCOMPARE(ColourPickerWidget::instance()->colour().r, 12);
}

// The moc file is included below because the Q_OBJECT class is declared in this source file and
// not in a header.
QTEST_MAIN(tst_ColourPickerWidget)
#include "tst_colourpickerwidget.moc"
