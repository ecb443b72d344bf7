// The panorama property models and widgets: position and size of the selected content as
// properties (units, limits, refusals), the panorama list with its sizes, and the three panorama
// widgets driven as a user would.

#include "panoramafixture.h"

#include "commands/undocontroller.h"
#include "gui_kit/deltaspinbox.h"
#include "gui_kit/popover.h"
#include "model/locationservices.h"
#include "panorama/newpanoramawidget.h"
#include "panorama/panoramadimensionsproxymodel.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaitempropertymodel.h"
#include "panorama/panoramamanagementwidget.h"
#include "panorama/panoramamodel.h"
#include "panorama/panoramatabbarmodel.h"

#include "recordingprompt.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

using P = PanoramaItemPropertyModel;

namespace {

// Takes the notice that something was modified and drops it, so the widgets and commands under
// test find a service without needing the whole program.
struct QuietServices : LocationServices
{
    void markModified() override {}
};

} // namespace

// The tests check three places against each other: the rectangles stored in the archive, the undo
// stack, and what the property model or widget shows.
class tst_PanoramaProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mixedSelection();
    void unitsFollowTheSelection();
    void positionLimits_data();
    void positionLimits();
    void sizeEdits_data();
    void sizeEdits();
    void resizeLeavingTheCanvasChangesNone();
    void dimensionsProxy();
    void addCreatesAndClosesThePopover();
    void addAtCapacityCreatesNothing();
    void cancelCreatesNothing();
    void managementDuplicateAndDelete();
    void propertiesWidgetUnitsAndReset();
    void propertiesWidgetUndefinedX();

private:
    // Feeds the model the content changes, as the panorama view does.
    void attach(PanoramaItemPropertyModel &model);
    // The number of steps on the undo stack. The fixture's own additions do not count, so tests
    // can compare with plain numbers such as 0 or 1.
    int pushed() const { return UndoController::instance()->stack()->count(); }

    PanoramaFixture m_fixture;
    // Registered by address as the global instance, so it has to live longer than any single test.
    QuietServices m_services;
};

void tst_PanoramaProperties::init()
{
    LocationServices::setInstance(&m_services);
    m_fixture.open();
}

// Popovers go first, since a test may end with one still open, as the one about capacity does. The
// services are withdrawn last, so they remain available while the fixture closes.
void tst_PanoramaProperties::cleanup()
{
    Popover::closeAllPopovers();
    m_fixture.close();
    LocationServices::setInstance(nullptr);
}

// The model is the connection's context, so the connection ends with it; this matters because each
// test's model is a local and the fixture's transponder is not. Tests that edit content and then
// read the model or widget back call this first.
void tst_PanoramaProperties::attach(PanoramaItemPropertyModel &model)
{
    connect(m_fixture.contents.get(), &Archive::ArrayTransponder::arrayChanged, &model,
            [&model](const Archive::ArrayChangeSignal &s) {
                model.contentChanged(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
            });
}

// The two instances agree in Y and width and differ in X and height. A property with differing
// values gives an invalid QVariant but stays enabled, so it can still be edited for both.
void tst_PanoramaProperties::mixedSelection()
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(10, 5, 100, 50));
    const Archive::ObjectId b = m_fixture.addContent(panorama, QRect(20, 5, 100, 60));
    PanoramaItemPropertyModel model;
    QCOMPARE(model.flags(P::X), AbstractPropertyModel::Flags());

    model.setSelection(qint32(panorama), ids({a, b}));

    QVERIFY(!model.value(P::X).isValid());
    QCOMPARE(model.value(P::Y), QVariant(5));
    // Sizes come as unsigned values and positions as signed ones, and the comparison covers the
    // type too.
    QCOMPARE(model.value(P::Width), QVariant(100u));
    QVERIFY(!model.value(P::Height).isValid());
    // Units are defined for a single instance only, so they have no value here although neither
    // instance was given different ones.
    QVERIFY(!model.value(P::WidthUnits).isValid());
    QVERIFY(!model.value(P::HeightUnits).isValid());
    // An id that belongs to none of the eight properties gives an invalid value.
    QVERIFY(!model.value(8).isValid());
    QCOMPARE(model.flags(P::X), AbstractPropertyModel::Flags(AbstractPropertyModel::Enabled));
    QCOMPARE(model.flags(P::Width), AbstractPropertyModel::Flags(AbstractPropertyModel::Enabled));
    // Units and default sizes cannot be edited for several instances at once, whether or not they
    // agree.
    for (int id : {int(P::WidthUnits), int(P::HeightUnits), int(P::DefaultWidth), int(P::DefaultHeight)})
        QCOMPARE(model.flags(id), AbstractPropertyModel::Flags());

    // No panorama: everything disabled, values kept.
    QSignalSpy flags(&model, &AbstractPropertyModel::flagsChanged);
    model.setSelection(-1, ids({a}));
    // One signal for each of the eight properties, including the four that were disabled already.
    QCOMPARE(flags.count(), 8);
    QCOMPARE(model.flags(P::Width), AbstractPropertyModel::Flags());
    QCOMPARE(model.value(P::Width), QVariant(100u));
}

// A single selection starts in pixels. A chosen unit survives the move to another single instance,
// but a multiple selection in between sets it back to pixels.
void tst_PanoramaProperties::unitsFollowTheSelection()
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(10, 5, 100, 50));
    const Archive::ObjectId b = m_fixture.addContent(panorama, QRect(20, 5, 100, 60));
    PanoramaItemPropertyModel model;
    model.setSelection(qint32(panorama), ids({a}));
    QCOMPARE(model.value(P::WidthUnits), QVariant(int(P::Pixels)));
    QCOMPARE(model.value(P::HeightUnits), QVariant(int(P::Pixels)));
    QCOMPARE(model.value(P::DefaultWidth), QVariant(100u));
    QCOMPARE(model.flags(P::DefaultWidth), AbstractPropertyModel::Flags(AbstractPropertyModel::Enabled));

    model.setValue(P::WidthUnits, int(P::Percent));
    model.setSelection(qint32(panorama), ids({b}));
    QCOMPARE(model.value(P::WidthUnits), QVariant(int(P::Percent)));
    // Width and height have separate units: the height still reads 60 pixels while the width is in
    // percent.
    QCOMPARE(model.value(P::Height), QVariant(60u));

    model.setSelection(qint32(panorama), ids({a, b}));
    model.setSelection(qint32(panorama), ids({a}));
    QCOMPARE(model.value(P::WidthUnits), QVariant(int(P::Pixels)));
    // Units only affect how sizes are entered and shown, so changing them leaves no undo step.
    QCOMPARE(pushed(), 0);
}

// The instance touches both far edges, 1900 + 20 = 1920 and 1000 + 80 = 1080, so one pixel more is
// too far. A step returns false when nothing moves, while setValue returns true even when it
// refuses and instead emits the old value again.
void tst_PanoramaProperties::positionLimits_data()
{
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("reemitted");

    // One instance at (1900, 1000), 20 x 80, on a 1920 x 1080 panorama.
    QTest::newRow("step X +1 beyond the edge") << true << int(P::X) << 1 << false << QPoint(1900, 1000) << false;
    QTest::newRow("step X -1") << true << int(P::X) << -1 << true << QPoint(1899, 1000) << false;
    QTest::newRow("step X 0") << true << int(P::X) << 0 << false << QPoint(1900, 1000) << false;
    // 1000 - 1001 is -1, one pixel above the canvas.
    QTest::newRow("step Y beyond the top") << true << int(P::Y) << -1001 << false << QPoint(1900, 1000) << false;
    QTest::newRow("step Y 0") << true << int(P::Y) << 0 << false << QPoint(1900, 1000) << false;
    QTest::newRow("X 1901 beyond the edge") << false << int(P::X) << 1901 << true << QPoint(1900, 1000) << true;
    QTest::newRow("X negative") << false << int(P::X) << -1 << true << QPoint(1900, 1000) << true;
    QTest::newRow("X 1900 unchanged") << false << int(P::X) << 1900 << true << QPoint(1900, 1000) << false;
    QTest::newRow("Y 0") << false << int(P::Y) << 0 << true << QPoint(1900, 0) << false;
}

// Each row makes one edit and then checks the return value, the stored position, the undo stack
// and the signals.
void tst_PanoramaProperties::positionLimits()
{
    QFETCH(bool, relative);
    QFETCH(int, property);
    QFETCH(int, value);
    QFETCH(bool, result);
    QFETCH(QPoint, position);
    QFETCH(bool, reemitted);
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(1900, 1000, 20, 80));
    PanoramaItemPropertyModel model;
    attach(model);
    model.setSelection(qint32(panorama), ids({a}));
    // Created after the selection, whose own value changes would otherwise be counted.
    QSignalSpy values(&model, &AbstractPropertyModel::valueChanged);

    QCOMPARE(relative ? model.stepValue(property, value) : model.setValue(property, value), result);

    QCOMPARE(PanoramaFixture::storedRect(a).topLeft(), position);
    const bool moved = position != QPoint(1900, 1000);
    // Absolute moves are pushed even when nothing moves; refusals push nothing.
    const bool absoluteAccepted = !relative && !reemitted;
    QCOMPARE(pushed(), (moved || absoluteAccepted) ? 1 : 0);
    // Steps and absolute edits are told apart by the texts of their undo steps, which are compared
    // letter by letter.
    if (pushed())
        QCOMPARE(UndoController::instance()->stack()->text(0),
                 relative ? QStringLiteral("Move Panoram Content Instance") : QStringLiteral("Move Content Targets"));
    // A refused value is answered with one signal that carries the stored one, so an editor
    // showing 1901 goes back to 1900. The refused rows are all about X, hence the fixed number.
    if (reemitted) {
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().at(0).toInt(), property);
        QCOMPARE(values.first().at(1), QVariant(1900));
    } else if (!moved) {
        // Covers the refused steps and also X set to its present 1900, which pushes an undo step
        // but changes no value.
        QCOMPARE(values.count(), 0);
    }
    QCOMPARE(model.value(P::X), QVariant(position.x()));
}

// units is 0 for pixels and 1 for percent of the default size. Since an instance is created at its
// default, the percentages refer to the rectangle in the same row.
void tst_PanoramaProperties::sizeEdits_data()
{
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("instance");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<int>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QSize>("size");

    const QSize hd(1920, 1080);
    // Instances are made at their default size.
    QTest::newRow("percent 50 of 300") << hd << QRect(0, 0, 300, 100) << 1 << false << int(P::Width) << 50 << true
                                       << QSize(150, 100);
    // A step of 1 percent is 3 pixels at a default of 300.
    QTest::newRow("percent step of 300 adds 3") << hd << QRect(0, 0, 300, 100) << 1 << true << int(P::Width) << 1
                                                << true << QSize(303, 100);
    // One percent of 50 is half a pixel, yet the step adds a whole one, so a step in percent is
    // not lost on small content.
    QTest::newRow("percent step of 50 adds 1") << hd << QRect(0, 0, 50, 100) << 1 << true << int(P::Width) << 1 << true
                                               << QSize(51, 100);
    QTest::newRow("percent height 200") << hd << QRect(0, 0, 50, 100) << 1 << false << int(P::Height) << 200 << true
                                        << QSize(50, 200);
    // Only the width is set, but the height is expected to drop from 1000 to 414: a size edit can
    // also change the dimension it does not name.
    QTest::newRow("width 5000 on 1000 high") << QSize(8000, 2000) << QRect(0, 0, 100, 1000) << 0 << false
                                             << int(P::Width) << 5000 << true << QSize(5000, 414);
    // 100 - 500 would be -400; the width stops at 1 and the edit is accepted.
    QTest::newRow("negative width gives 1") << hd << QRect(0, 0, 100, 50) << 0 << true << int(P::Width) << -500 << true
                                            << QSize(1, 50);
    // 1800 + 200 = 2000 lies beyond 1920. As with positions, setValue returns true and the size
    // stays.
    QTest::newRow("width beyond the canvas") << hd << QRect(1800, 0, 100, 50) << 0 << false << int(P::Width) << 200
                                             << true << QSize(100, 50);
    // 1000 + 81 = 1081 is one pixel too low on a canvas of 1080, and a refused step returns false.
    QTest::newRow("height step beyond the canvas") << hd << QRect(0, 1000, 100, 80) << 0 << true << int(P::Height)
                                                   << 1 << false << QSize(100, 80);
    QTest::newRow("same width pushes a resize") << hd << QRect(0, 0, 100, 50) << 0 << false << int(P::Width) << 100
                                                << true << QSize(100, 50);
}

void tst_PanoramaProperties::sizeEdits()
{
    QFETCH(QSize, canvas);
    QFETCH(QRect, instance);
    QFETCH(int, units);
    QFETCH(bool, relative);
    QFETCH(int, property);
    QFETCH(int, value);
    QFETCH(bool, result);
    QFETCH(QSize, size);
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(canvas);
    const Archive::ObjectId a = m_fixture.addContent(panorama, instance);
    PanoramaItemPropertyModel model;
    attach(model);
    model.setSelection(qint32(panorama), ids({a}));
    // Both units are set before the spy exists, so their signals are not counted below.
    model.setValue(P::WidthUnits, units);
    model.setValue(P::HeightUnits, units);
    QSignalSpy values(&model, &AbstractPropertyModel::valueChanged);

    QCOMPARE(relative ? model.stepValue(property, value) : model.setValue(property, value), result);

    QCOMPARE(PanoramaFixture::storedRect(a).size(), size);
    // setValue does not report a refusal, so it is recognised by an unchanged size with a value
    // other than the present width. Width 200 on a 100 wide instance counts as refused; width 100
    // on the same size does not and still pushes one step.
    const bool refused = relative ? !result : size == instance.size() && value != instance.width();
    QCOMPARE(pushed(), refused ? 0 : 1);
    if (!refused)
        QCOMPARE(UndoController::instance()->stack()->text(0), QStringLiteral("Resize Panorama Content Instance"));
    if (refused && !relative) {
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.first().at(0).toInt(), property);
    }
    // The model reports pixels in either unit: 50 percent of 300 reads back as 150.
    QCOMPARE(model.value(P::Width), QVariant(uint(size.width())));
    QCOMPARE(model.value(P::Height), QVariant(uint(size.height())));
}

// A resize applies to all selected instances or to none. The second one ends at 1900, so it has 20
// pixels left before the edge at 1920, while the first has plenty.
void tst_PanoramaProperties::resizeLeavingTheCanvasChangesNone()
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(0, 0, 100, 50));
    const Archive::ObjectId b = m_fixture.addContent(panorama, QRect(1800, 0, 100, 50));
    PanoramaItemPropertyModel model;
    model.setSelection(qint32(panorama), ids({a, b}));

    // The second would end at 1950. The first would fit at 150 but must stay at 100 as well.
    QVERIFY(!model.stepValue(P::Width, 50));
    // The result is not checked, since setValue returns true for a refusal too; the stored
    // rectangles show it.
    model.setValue(P::Width, 150);

    QCOMPARE(PanoramaFixture::storedRect(a), QRect(0, 0, 100, 50));
    QCOMPARE(PanoramaFixture::storedRect(b), QRect(1800, 0, 100, 50));
    QCOMPARE(pushed(), 0);
    // Both fit: one step for both.
    QVERIFY(model.stepValue(P::Width, 20));
    QCOMPARE(pushed(), 1);
    QCOMPARE(PanoramaFixture::storedRect(a).width(), 120);
    QCOMPARE(PanoramaFixture::storedRect(b).width(), 120);
}

void tst_PanoramaProperties::dimensionsProxy()
{
    const Archive::ObjectId stage = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId other = PanoramaFixture::addPanorama(QSize(640, 480));
    ShowTest::edit([&] {
        Archive::ObjectPtr<Vesk::Panorama> p = Archive::editObject(Vesk::ShowArray::Panorama, stage, 0);
        p->setName(QStringLiteral("Stage"));
    });
    // Loaded once and not connected to the archive's changes, which lets the test see a row whose
    // panorama is already gone.
    PanoramaModel panoramas;
    panoramas.reload();
    QCOMPARE(panoramas.rowCount(), 2);
    // The pattern is added after the name, with the width for %1 and the height for %2. Other
    // roles pass through, as the object id does below.
    PanoramaDimensionsProxyModel proxy("    (%1x%2)", &panoramas);
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("Stage    (1920x1080)"));
    QCOMPARE(proxy.index(0, 0).data(ArchiveObjectModel::ObjectIdRole).toUInt(), uint(stage));

    // The row stays until the model hears of the removal: it shows no size meanwhile.
    const QString name = proxy.index(1, 0).data().toString();
    // This panorama was not renamed, so the test takes the name it was given and only fixes the
    // ending.
    QVERIFY(name.endsWith(QStringLiteral("    (640x480)")));
    PanoramaFixture::removeObject(Vesk::ShowArray::Panorama, other);
    // The size is looked up in the archive on each request, so it turns to 0x0 at once while the
    // name from the model remains.
    QCOMPARE(proxy.index(1, 0).data().toString(),
             QString(name).replace(QStringLiteral("(640x480)"), QStringLiteral("(0x0)")));
}

// One click creates the panorama at the form's size as a single undo step, opens it as the current
// tab and closes the popover.
void tst_PanoramaProperties::addCreatesAndClosesThePopover()
{
    QWidget anchor;
    anchor.resize(300, 200);
    anchor.show();
    NewPanoramaWidget form;
    QCOMPARE(form.widthSpinBox->value(), 1920);
    QCOMPARE(form.heightSpinBox->value(), 1080);
    QCOMPARE(form.widthSpinBox->maximum(), 16384);
    QCOMPARE(form.widthSpinBox->minimum(), 0);
    Popover::showPopover(&form, &anchor, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
    QVERIFY(!Popover::openPopovers().isEmpty());

    QTest::mouseClick(form.addPanoramaButton, Qt::LeftButton);

    QVERIFY(Popover::openPopovers().isEmpty());
    QCOMPARE(pushed(), 1);
    QCOMPARE(UndoController::instance()->stack()->text(0), QStringLiteral("New Panorama"));
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = Archive::findObject(
        Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    // Checked before the conversion to an object id below, which a negative "no tab" value would
    // not survive.
    QVERIFY(state->currentTab() >= 0);
    QCOMPARE(PanoramaFixture::storedSize(Archive::ObjectId(state->currentTab())), QSize(1920, 1080));
    QVERIFY(state->tabs().contains(state->currentTab()));
}

void tst_PanoramaProperties::addAtCapacityCreatesNothing()
{
    // Fills the array until adding throws, gives no object, or returns id 49. Ids start at 0, so
    // that is the fiftieth panorama.
    while (true) {
        Archive::ObjectId id = Archive::NoObject;
        try {
            id = PanoramaFixture::addPanorama(QSize(10, 10));
        } catch (...) {
            break;
        }
        if (id == Archive::NoObject || id >= 49)
            break;
    }
    // Has to exist before the click, so that it receives the message and the test is not held up
    // by a dialog.
    RecordingPrompt prompt;
    QWidget anchor;
    anchor.show();
    NewPanoramaWidget form;
    Popover::showPopover(&form, &anchor, QRect(0, 0, 10, 10), Qt::BottomEdge, true);

    QTest::mouseClick(form.addPanoramaButton, Qt::LeftButton);

    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, QStringLiteral("There is insufficient capacity to create panorama."));
    QCOMPARE(prompt.shown.first().informativeText, QStringLiteral("You can only create 0 more panorama(s)."));
    // Nothing reached the undo stack, neither from the filling above nor from the refused click.
    QCOMPARE(pushed(), 0);
    // Unlike after a success, the form stays open when the creation is refused.
    QVERIFY(!Popover::openPopovers().isEmpty());
}

void tst_PanoramaProperties::cancelCreatesNothing()
{
    QWidget anchor;
    anchor.show();
    NewPanoramaWidget form;
    Popover::Handle handle = Popover::showPopover(&form, &anchor, QRect(0, 0, 10, 10), Qt::BottomEdge, true);
    // A changed width makes sure that closing discards the input and does not apply it.
    form.widthSpinBox->setValue(800);
    handle.close();
    QVERIFY(Popover::openPopovers().isEmpty());
    QCOMPARE(pushed(), 0);
}

void tst_PanoramaProperties::managementDuplicateAndDelete()
{
    // The panoramas get ids 0 to 2 and widths 100 to 102, so the duplicate below is expected at id
    // 3.
    for (int i = 0; i < 3; ++i)
        PanoramaFixture::addPanorama(QSize(100 + i, 100));
    PanoramaModel panoramas;
    panoramas.reload();
    PanoramaManagementWidget list(&panoramas);
    list.show();
    QListView *view = list.findChild<QListView *>();
    // The actions are found by object name, so renaming them in the widget breaks this test.
    QAction *duplicate = list.findChild<QAction *>(QStringLiteral("duplicateAction"));
    QAction *remove = list.findChild<QAction *>(QStringLiteral("deleteAction"));
    QVERIFY(view && duplicate && remove);

    QSignalSpy selected(&list, &PanoramaManagementWidget::panoramaSelected);
    view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    // The wait allows the actions to be updated after the selection change, not necessarily within
    // it.
    QTRY_VERIFY(duplicate->isEnabled());
    duplicate->trigger();
    QCOMPARE(pushed(), 1);
    QCOMPARE(UndoController::instance()->stack()->text(0), QStringLiteral("Duplicate Panorama"));
    QVERIFY(Archive::findObject(Vesk::ShowArray::Panorama, 3, 0));

    // Select adds to the selection without clearing it, so two rows are selected now. That rules
    // out duplicating but not deleting.
    view->selectionModel()->select(view->model()->index(1, 0), QItemSelectionModel::Select);
    QTRY_VERIFY(!duplicate->isEnabled());
    QVERIFY(remove->isEnabled());
    remove->trigger();
    QCOMPARE(pushed(), 2);
    QCOMPARE(UndoController::instance()->stack()->text(1), QStringLiteral("Delete Panoramas"));
    // Three made plus one duplicate minus two deleted leaves two. All four ids are looked at
    // because the test does not depend on which ones went.
    int left = 0;
    for (Archive::ObjectId id = 0; id < 4; ++id)
        left += Archive::findObject(Vesk::ShowArray::Panorama, id, 0) ? 1 : 0;
    QCOMPARE(left, 2);

    Q_EMIT view->doubleClicked(view->model()->index(0, 0));
    QCOMPARE(selected.count(), 1);
}

// Follows one instance of default size 300 x 200 through edits in pixels and percent, then adds a
// second one to the selection to see the unit controls switch off.
void tst_PanoramaProperties::propertiesWidgetUnitsAndReset()
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(0, 0, 300, 200));
    const Archive::ObjectId b = m_fixture.addContent(panorama, QRect(400, 0, 300, 200));
    PanoramaItemPropertyModel model;
    attach(model);
    PanoramaItemPropertiesWidget widget;
    widget.setModel(&model);
    QCOMPARE(widget.widthUnitsComboBox->itemText(1), QStringLiteral("%"));
    QCOMPARE(widget.widthEditSpinBox->minimum(), 1);
    QCOMPARE(widget.xEditSpinBox->maximum(), 16384);
    QVERIFY(!widget.resetToDefaultButton->isEnabled());

    model.setSelection(qint32(panorama), ids({a}));
    QCOMPARE(widget.defaultWidthLabel->text(), QStringLiteral("300"));
    QVERIFY(widget.resetToDefaultButton->isEnabled());
    // Make it 250 wide: 83 %.
    widget.widthEditSpinBox->setValue(250);
    QCOMPARE(PanoramaFixture::storedRect(a).width(), 250);
    // Noted here because switching units must not add to it.
    const int steps = pushed();

    widget.widthUnitsComboBox->setCurrentIndex(1);
    // 250 of 300 is 83.3 percent, shown as 83.
    QCOMPARE(widget.widthEditSpinBox->value(), 83);
    widget.widthUnitsComboBox->setCurrentIndex(0);
    // 83 percent of 300 would be 249, so getting 250 back shows that switching units does not
    // write the rounded percentage into the content.
    QCOMPARE(widget.widthEditSpinBox->value(), 250);
    QCOMPARE(pushed(), steps);

    // In percent the reset gives 100 %, in pixels the default pixels; two steps.
    widget.widthUnitsComboBox->setCurrentIndex(1);
    // Only the width is in percent; the height is still entered in pixels.
    widget.heightEditSpinBox->setValue(150);
    QCOMPARE(PanoramaFixture::storedRect(a).size(), QSize(250, 150));
    QTest::mouseClick(widget.resetToDefaultButton, Qt::LeftButton);
    QCOMPARE(PanoramaFixture::storedRect(a).size(), QSize(300, 200));
    // Each box shows the default in its own unit: 100 percent for the width and 200 pixels for the
    // height.
    QCOMPARE(widget.widthEditSpinBox->value(), 100);
    QCOMPARE(widget.heightEditSpinBox->value(), 200);

    model.setSelection(qint32(panorama), ids({a, b}));
    QVERIFY(!widget.resetToDefaultButton->isEnabled());
    QVERIFY(!widget.widthUnitsComboBox->isEnabled());
    QCOMPARE(widget.widthUnitsComboBox->currentIndex(), -1);
}

// With X at 10 and 20 there is no common value to show, so the box is empty and works in steps
// that move each instance from its own position.
void tst_PanoramaProperties::propertiesWidgetUndefinedX()
{
    const Archive::ObjectId panorama = PanoramaFixture::addPanorama(QSize(1920, 1080));
    const Archive::ObjectId a = m_fixture.addContent(panorama, QRect(10, 0, 100, 50));
    const Archive::ObjectId b = m_fixture.addContent(panorama, QRect(20, 0, 100, 50));
    PanoramaItemPropertyModel model;
    attach(model);
    PanoramaItemPropertiesWidget widget;
    widget.setModel(&model);
    model.setSelection(qint32(panorama), ids({a, b}));
    QVERIFY(widget.xEditSpinBox->isDeltaMode());
    QVERIFY(widget.xEditSpinBox->text().isEmpty() || widget.xEditSpinBox->cleanText().isEmpty());

    widget.xEditSpinBox->stepBy(1);
    widget.xEditSpinBox->stepBy(1);

    // Each step is its own undo step and covers both instances.
    QCOMPARE(pushed(), 2);
    QCOMPARE(PanoramaFixture::storedRect(a).x(), 12);
    QCOMPARE(PanoramaFixture::storedRect(b).x(), 22);
    // The distance of 10 between the two is kept, so X is still undefined and the box stays in
    // delta mode.
    QVERIFY(widget.xEditSpinBox->isDeltaMode());
}

QTEST_MAIN(tst_PanoramaProperties)
#include "tst_panoramaproperties.moc"
