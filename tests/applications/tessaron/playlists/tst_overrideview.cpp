// The Override tab on a location: storing button moves, the two property forms with their undo
// steps, the tab's states Operate, Edit and Move, the access levels, the page buttons and a
// language change while the tab is hidden.
#include "overridelocation.h"

#include "commands/deleteplaylistcommand.h"
#include "gui_kit/colourbutton.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/segmentedcontrol.h"
#include "gui_kit/themeinstallation.h"
#include "playlists/overridebuttonpropertieswidget.h"
#include "playlists/overridepropertieswidget.h"
#include "playlists/playlistoverrideitem.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"

#include "showsnapshot.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The tests judge an edit by this stack: its count says how many undo steps were made and its
// texts name them, so an edit that changes nothing has to leave the count alone.
QUndoStack *stack()
{
    return UndoController::instance()->stack();
}

// Returns a copy read from the archive at the time of the call, so a check after an undo needs a
// new call. The fixed object has to exist, since the pointer is dereferenced directly.
Vesk::OverrideProperties stored()
{
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    return *properties;
}

// Looks the playlist up by id on each call, so a comparison after an edit or an undo reads what
// the archive holds at that moment.
Archive::ObjectPtr<Vesk::Playlist> playlist(Archive::ObjectId id)
{
    return Archive::findObject(Vesk::ShowArray::Playlist, id, 0);
}

// The tab's visible state: lock shown, lock checked, panel shown, panel enabled, page edit mode,
// page dragging.
using State = QList<bool>;

// A step the user takes on the tab.
using Step = std::function<void(OverrideViewWidget &)>;

} // namespace

// Lets a std::function travel through a QVariant, which addColumn<Step> and QFETCH(Step) depend
// on. The macro has to stand at global scope, outside the unnamed namespace. State needs no such
// line because Qt registers a QList of a known type by itself.
Q_DECLARE_METATYPE(Step)

class tst_OverrideView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before each data row and cleanup() after it, so each row gets its own
    // model, view and location.
    void init();
    void cleanup();
    void moveButton_data();
    void moveButton();
    void rowStepsAreOneUndoStep();
    void gridSizeRefusalSaysWhy_data();
    void gridSizeRefusalSaysWhy();
    void differentFieldsAreTwoSteps();
    void masterStatusTogglesAreTwoSteps();
    void currentSegmentAndEmptyClearPushNothing();
    void fontSizeClampedStoresOnlyWhenEdited();
    void buttonColourForTwoPlaylistsInOneStep();
    void differentImagesShowNoBackground();
    void refusedImageTellsWhy_data();
    void refusedImageTellsWhy();
    void tabStates_data();
    void tabStates();
    void accessLevels_data();
    void accessLevels();
    void deletedSelectedPlaylistEmptiesButtonForm();
    void pageButtons_data();
    void pageButtons();
    void hiddenGridCatchesUpAtALanguageChange_data();
    void hiddenGridCatchesUpAtALanguageChange();

private:
    // Both accessors dereference m_view, so they are valid only between init() and cleanup().
    OverrideViewWidget &view() { return *m_view; }
    PlaylistOverrideWidget &page() { return *m_view->page(); }
    State state();
    void addThree(Vesk::OverrideProperties::PlaylistSort sort = Vesk::OverrideProperties::User);

    // Declared before the view that is built on a raw pointer to it: members are destroyed in
    // reverse order, so the model outlives the view even without cleanup().
    std::unique_ptr<PlaylistArchiveModel> m_model;
    std::unique_ptr<OverrideViewWidget> m_view;
    OverrideLocation m_location;
    // Ids of the playlists A, B and C from the last addThree(). The same test object runs all the
    // tests, so the ids of an earlier test stay here until addThree() runs again; a test that uses
    // them has to call it first.
    Archive::ObjectId m_a = Archive::NoObject;
    Archive::ObjectId m_b = Archive::NoObject;
    Archive::ObjectId m_c = Archive::NoObject;
};

void tst_OverrideView::init()
{
    m_model = std::make_unique<PlaylistArchiveModel>();
    m_view = std::make_unique<OverrideViewWidget>(m_model.get());
    // Without a root object the QML page did not load, and no later check would mean anything. The
    // first QML error becomes the failure text; the isEmpty() test keeps first() from being called
    // on an empty list.
    QVERIFY2(page().rootObject(), qPrintable(page().errors().isEmpty() ? QString() : page().errors().first().toString()));
    m_location.open(m_model.get(), m_view.get());
}

void tst_OverrideView::cleanup()
{
    // The location was opened with raw pointers to the model and the view, so it is closed while
    // both still exist; then the view goes before the model it points to.
    m_location.close();
    m_view.reset();
    m_model.reset();
}

// Fills the location with three playlists whose keys are 1, 2 and 3, the values that moveButton()
// expects back after an undo. Only the sort is set on the properties, so other values stored
// beforehand, such as a font size, survive.
void tst_OverrideView::addThree(Vesk::OverrideProperties::PlaylistSort sort)
{
    m_a = OverrideLocation::addPlaylist(QStringLiteral("A"), 1, 1);
    m_b = OverrideLocation::addPlaylist(QStringLiteral("B"), 2, 2);
    m_c = OverrideLocation::addPlaylist(QStringLiteral("C"), 3, 3);
    OverrideLocation::setProperties([sort](Vesk::OverrideProperties &p) { p.setPlaylistSort(sort); });
    m_location.opened();
    // Whatever the preparation may have pushed is dropped, so the tests count their own steps from
    // 0.
    stack()->clear();
}

State tst_OverrideView::state()
{
    // The order follows the State comment above, and the expected rows in tabStates_data() rely on
    // it. The panel is asked with isHidden() because isVisible() would also be false whenever the
    // window around it is not shown.
    return {view().lockAction()->isVisible(), view().lockAction()->isChecked(), !view().sidePanel()->isHidden(),
            view().sidePanel()->isEnabled(), page().item()->editMode(), page().item()->dragAllowed()};
}

void tst_OverrideView::moveButton_data()
{
    // The columns from and to are places on the page, moved names the playlist that travels, and
    // key is the key it should end up with.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<double>("key");
    // With keys 1, 2 and 3 in place, C dropped on A goes one below the first key, 1 - 1 = 0.
    QTest::newRow("last onto first") << 2 << 0 << "C" << 0.0;
    // A dropped on C goes one above the last key, 3 + 1 = 4.
    QTest::newRow("first onto last") << 0 << 2 << "A" << 4.0;
    // C dropped on B goes before it, midway between A and B: (1 + 2) / 2 = 1.5. No other playlist
    // needs a new key.
    QTest::newRow("last onto middle") << 2 << 1 << "C" << 1.5;
    // An empty name marks a drop that must push nothing; the key of this row is not read.
    QTest::newRow("back where it started") << 1 << 1 << "" << 0.0;
}

// A button dropped on an earlier place goes just before the playlist there, on a later place
// just after it; each move is one step whose undo gives every playlist its exact key back.
void tst_OverrideView::moveButton()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, moved);
    QFETCH(double, key);
    addThree();
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    page().moveButton(from, to);
    view().archiveEdited();
    if (moved.isEmpty()) {
        QCOMPARE(stack()->count(), 0);
        return;
    }
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Move playlist"));
    // The rows move only A or C, so anything that is not A means C. A new row that moves B would
    // need its own case here.
    const Archive::ObjectId id = moved == QLatin1String("A") ? m_a : m_c;
    QCOMPARE(OverrideLocation::keyOf(id), key);
    stack()->undo();
    QCOMPARE(OverrideLocation::keyOf(m_a), 1.0);
    QCOMPARE(OverrideLocation::keyOf(m_b), 2.0);
    QCOMPARE(OverrideLocation::keyOf(m_c), 3.0);
    // The keys alone would not show a side effect elsewhere, so the objects of the whole snapshot
    // are compared too.
    QCOMPARE(ShowSnapshot::take().objects, before.objects);
}

void tst_OverrideView::gridSizeRefusalSaysWhy_data()
{
    QTest::addColumn<bool>("rows");
    QTest::addColumn<QString>("text");
    // Empty: taken.
    QTest::addColumn<QString>("refusal");
    // The values lie just outside the bounds, 2 and 11 against 3 to 10 for rows and 3 against 4 to
    // 10 for columns, so a bound that is off by one shows up.
    QTest::newRow("2 rows") << true << "2" << "The page has 3 to 10 rows of buttons.";
    QTest::newRow("11 rows") << true << "11" << "The page has 3 to 10 rows of buttons.";
    QTest::newRow("3 columns") << false << "3" << "The page has 4 to 10 columns of buttons.";
    QTest::newRow("5 rows") << true << "5" << "";
    QTest::newRow("6 columns") << false << "6" << "";
}

// A size outside the grid's bounds is refused with its reason; one inside is taken.
void tst_OverrideView::gridSizeRefusalSaysWhy()
{
    QFETCH(bool, rows);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    addThree();
    view().show();
    OverridePropertiesWidget &form = *view().propertiesForm();
    QSpinBox *box = rows ? form.rowEdit : form.columnEdit;
    // The refused rows expect the box to return to this value: typing 2 rows over the initial 3
    // must leave 3 in the box, while typing 5 must leave 5.
    const int before = box->value();
    box->setFocus();
    // Selecting the old number first makes the typed digits replace it instead of being inserted
    // beside it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Return commits the typed text, so the form decides on the complete number and not on its
    // first digit.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(form.refusal(), refusal);
    QCOMPARE(box->value(), refusal.isEmpty() ? text.toInt() : before);
}

void tst_OverrideView::rowStepsAreOneUndoStep()
{
    addThree();
    OverridePropertiesWidget &form = *view().propertiesForm();
    QCOMPARE(form.rowEdit->value(), 3);
    // Each stepUp() is a change of its own, 3 to 4 to 5 to 6, yet all three have to merge into one
    // command. That is why the single undo below goes straight back to 3 and not to 5.
    for (int n = 0; n < 3; ++n)
        form.rowEdit->stepUp();
    QCOMPARE(stored().rowCount(), quint8(6));
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Override View Row Count"));
    // Leaving the field pushes the value it holds, which changes nothing more.
    Q_EMIT form.rowEdit->editingFinished();
    QCOMPARE(stack()->count(), 1);
    stack()->undo();
    QCOMPARE(stored().rowCount(), quint8(3));
    QCOMPARE(form.rowEdit->value(), 3);
}

void tst_OverrideView::differentFieldsAreTwoSteps()
{
    addThree();
    OverridePropertiesWidget &form = *view().propertiesForm();
    // Merging is meant for repeated changes of the same field. Rows go from 3 to 4 and columns
    // from 4 to 5 directly after each other, and still each has to keep its own undo step.
    form.rowEdit->stepUp();
    form.columnEdit->stepUp();
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(stored().rowCount(), quint8(4));
    QCOMPARE(stored().columnCount(), quint8(5));
}

void tst_OverrideView::masterStatusTogglesAreTwoSteps()
{
    addThree();
    OverridePropertiesWidget &form = *view().propertiesForm();
    QVERIFY(form.showMasterStatusCheckBox->isChecked());
    // The two clicks turn the status off and on again. The stored value ends where it began, but
    // the steps must neither merge nor cancel out, so the count is 2.
    form.showMasterStatusCheckBox->click();
    form.showMasterStatusCheckBox->click();
    QCOMPARE(stack()->count(), 2);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Override View Master Status Visibility"));
    QVERIFY(stored().isMasterStatusVisible());
}

void tst_OverrideView::currentSegmentAndEmptyClearPushNothing()
{
    addThree();
    OverridePropertiesWidget &form = *view().propertiesForm();
    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // Segment 1 is the User sort that addThree() stored.
    QCOMPARE(form.playlistSortEdit->currentIndex(), 1);
    // The signal is emitted by hand because setting the index a control already has would normally
    // not announce a change. The form's handler has to notice by itself that the value is already
    // stored.
    Q_EMIT form.playlistSortEdit->currentIndexChanged(1);
    QCOMPARE(form.backgroundImageNameDisplay->text(), QStringLiteral("No background set"));
    QVERIFY(!form.backgroundImageClearButton->isEnabled());
    // click() does nothing on a disabled button, so the signal is emitted as well to reach the
    // handler itself; clearing an empty image path must push nothing even then.
    form.backgroundImageClearButton->click();
    Q_EMIT form.backgroundImageClearButton->clicked();
    QCOMPARE(stack()->count(), 0);
    QCOMPARE(ShowSnapshot::take().objects, before.objects);
    QCOMPARE(form.backgroundImageNameDisplay->text(), QStringLiteral("No background set"));
    // The other segment is an edit.
    Q_EMIT form.playlistSortEdit->currentIndexChanged(0);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Playlist Sort"));
}

void tst_OverrideView::fontSizeClampedStoresOnlyWhenEdited()
{
    // Stored before addThree(), which then opens the location with 70 in place and clears the
    // stack.
    OverrideLocation::setProperties([](Vesk::OverrideProperties &p) { p.setFontSize(70); });
    addThree();
    OverridePropertiesWidget &form = *view().propertiesForm();
    // The box can show at most 64, so the form displays the clamped number while the archive keeps
    // 70. Loading the form must not count as an edit.
    QCOMPARE(form.fontSizeEdit->value(), 64);
    QCOMPARE(stored().fontSize(), 70u);
    QCOMPARE(stack()->count(), 0);
    // Leaving the field commits what the box holds, and only now does 64 replace the stored 70, as
    // one undoable step.
    Q_EMIT form.fontSizeEdit->editingFinished();
    QCOMPARE(stored().fontSize(), 64u);
    QCOMPARE(stack()->count(), 1);
}

void tst_OverrideView::buttonColourForTwoPlaylistsInOneStep()
{
    addThree();
    OverrideButtonPropertiesWidget &form = *view().buttonForm();
    // Bits are indexed by playlist id, so the vector has to be larger than the highest id used.
    bitvector both(200);
    both.set(m_a);
    both.set(m_b);
    form.setPlaylists(both);
    // Both playlists have to start with the same colour; otherwise there would be no merged colour
    // to compare with and one value could not check the undo of both.
    const quint32 shared = playlist(m_a)->buttonBackgroundColour();
    QCOMPARE(playlist(m_b)->buttonBackgroundColour(), shared);
    QCOMPARE(form.mergedColour(), shared);
    // Starting from the colour on display keeps the other components and the full mask, so the
    // picks below differ from it only in red.
    RGBData picked = form.backgroundColourButton->colour();
    QCOMPARE(picked.mask, RGBData::AllComponents);
    // The colour shown again is no edit.
    form.pickColour(false, picked);
    QCOMPARE(stack()->count(), 0);
    // Three picks in a row, as from dragging in a colour picker, become one step that holds the
    // last value, 30. The false argument selects the background colour, as the step's text
    // confirms.
    for (quint8 red : {10, 20, 30}) {
        picked.r = red;
        form.pickColour(false, picked);
    }
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Set Playlist Background Colour"));
    // Red sits in bits 16 to 23. The shift binds tighter than the mask, so a colour 0xff1e0000
    // gives 0xff1e and then 0x1e, which is 30.
    QCOMPARE(playlist(m_a)->buttonBackgroundColour() >> 16 & 0xff, 30u);
    QCOMPARE(playlist(m_b)->buttonBackgroundColour(), playlist(m_a)->buttonBackgroundColour());
    // C was not in the set given to the form, so it has to keep the old colour.
    QCOMPARE(playlist(m_c)->buttonBackgroundColour(), shared);
    stack()->undo();
    QCOMPARE(playlist(m_a)->buttonBackgroundColour(), shared);
    QCOMPARE(playlist(m_b)->buttonBackgroundColour(), shared);
}

void tst_OverrideView::differentImagesShowNoBackground()
{
    addThree();
    ShowTest::edit([&] {
        const QStringList paths{QStringLiteral("/srv/images/one.png"), QStringLiteral("/srv/images/two.png")};
        for (int n = 0; n < 2; ++n) {
            Archive::ObjectPtr<Vesk::Playlist> p = Archive::editObject(Vesk::ShowArray::Playlist, n == 0 ? m_a : m_b, 0);
            p->setButtonImagePath(paths.at(n));
            // The text colours differ as well, so that the same pair of playlists also checks how
            // the form merges colours.
            p->setButtonTextColour(n == 0 ? 0xff112233 : 0xff445566);
        }
    });
    OverrideButtonPropertiesWidget &form = *view().buttonForm();
    // With one playlist the form shows its own values: the bare file name as text and the full
    // path as tool tip. This is the contrast to the merged case below.
    form.setPlaylist(int(m_a));
    QCOMPARE(form.backgroundImageNameDisplay->text(), QStringLiteral("one.png"));
    QCOMPARE(form.backgroundImageNameDisplay->toolTip(), QStringLiteral("/srv/images/one.png"));
    QVERIFY(form.backgroundImageClearButton->isEnabled());
    bitvector both(200);
    both.set(m_a);
    both.set(m_b);
    form.setPlaylists(both);
    QCOMPARE(form.backgroundImageNameDisplay->text(), QStringLiteral("No background set"));
    QVERIFY(!form.backgroundImageClearButton->isEnabled());
    // Differing colours merge to 0. Both stored colours have alpha 0xff, so 0 cannot be mistaken
    // for either of them, and the button shows it as fully transparent.
    QCOMPARE(form.mergedTextColour(), 0u);
    QCOMPARE(form.textColourButton->colour().a, quint8(0));
}

void tst_OverrideView::refusedImageTellsWhy_data()
{
    QTest::addColumn<bool>("button");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("issue");
    // Only the width is extreme: 40000 by 2 is just 80000 pixels, so a refusal comes from the
    // bound on a side and not from the total size. The reason shown has to quote the 40000.
    QImage wide(40000, 2, QImage::Format_RGB32);
    wide.fill(Qt::white);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(wide.save(&buffer, "PNG"));
    // The content carries a GIF signature while the test always writes it to refused.png, so the
    // refusal has to come from the content and not from the suffix. QByteArrayLiteral keeps the
    // zero bytes that a plain C string conversion would stop at.
    const QByteArray gif = QByteArrayLiteral("GIF89a\x01\x00\x01\x00\x00\x00\x00;");
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::red);
    QBuffer good;
    good.open(QIODevice::WriteOnly);
    QVERIFY(small.save(&good, "PNG"));
    // The same three contents go through both forms, which gives six rows. An empty issue means
    // the image is accepted.
    for (const bool button : {false, true}) {
        const char *where = button ? "button image" : "override background";
        QTest::addRow("%s wider than the side bound", where) << button << buffer.data() << QStringLiteral("40000");
        QTest::addRow("%s a GIF named .png", where) << button << gif << QStringLiteral("gif");
        QTest::addRow("%s a readable PNG", where) << button << good.data() << QString();
    }
}

// A stored file the bounded reader refuses draws nothing; the issue button says which and why.
void tst_OverrideView::refusedImageTellsWhy()
{
    QFETCH(bool, button);
    QFETCH(QByteArray, content);
    QFETCH(QString, issue);
    // The directory and its file are removed when this object goes out of scope, so it has to live
    // until the form has read the image.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("refused.png"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(content), qint64(content.size()));
    // Closing flushes the buffered bytes; a form that read the file earlier could find it
    // incomplete.
    out.close();
    addThree();
    QToolButton *issues = nullptr;
    if (button) {
        // The path is stored before setPlaylist(), so the form meets the file when it loads the
        // playlist.
        ShowTest::edit([&] {
            Archive::ObjectPtr<Vesk::Playlist> p = Archive::editObject(Vesk::ShowArray::Playlist, m_a, 0);
            p->setButtonImagePath(file);
        });
        OverrideButtonPropertiesWidget &form = *view().buttonForm();
        form.setPlaylist(int(m_a));
        issues = form.backgroundImageIssuesButton;
    } else {
        OverrideLocation::setProperties([&](Vesk::OverrideProperties &p) { p.setBackgroundImagePath(file); });
        view().show();
        OverridePropertiesWidget &form = *view().propertiesForm();
        form.refresh();
        QCOMPARE(form.backgroundImageNameDisplay->text(), QStringLiteral("refused.png"));
        issues = form.backgroundImageIssuesButton;
    }
    const QString tip = issues->toolTip();
    // For the readable PNG the issue button has to stay hidden; without this row, a form that
    // complained about every image would pass.
    if (issue.isEmpty()) {
        QVERIFY(issues->isHidden());
        return;
    }
    QVERIFY(!issues->isHidden());
    QVERIFY2(tip.startsWith(QStringLiteral("The image is not drawn.")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("refused.png")), qPrintable(tip));
    // The format may be written as GIF or gif in the message, so case is ignored.
    QVERIFY2(tip.contains(issue, Qt::CaseInsensitive), qPrintable(tip));
}

void tst_OverrideView::tabStates_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<Step>("steps");
    QTest::addColumn<State>("expected");
    // The named steps work through the tab's actions, as a user would, and the rows below combine
    // them.
    const Step edit = [](OverrideViewWidget &v) { v.editAction()->setChecked(true); };
    const Step unlock = [](OverrideViewWidget &v) { v.lockAction()->setChecked(false); };
    const int user = Vesk::OverrideProperties::User;
    const int alphabetical = Vesk::OverrideProperties::Alphabetical;
    // lock shown, lock checked, panel shown, panel enabled, edit mode, dragging
    // Checked is locked.
    QTest::newRow("operate") << user << Step([](OverrideViewWidget &) {}) << State{false, true, false, true, false, false};
    QTest::newRow("edit") << user << edit << State{true, true, true, true, true, false};
    // The captures are by value because the step runs in tabStates(), after this function and its
    // local lambdas are gone. Only in the Move state is the panel disabled, so no form edit can
    // mix with a drag.
    QTest::newRow("move") << user << Step([=](OverrideViewWidget &v) { edit(v); unlock(v); })
                          << State{true, false, true, false, true, true};
    QTest::newRow("edit, alphabetical: no lock") << alphabetical << edit << State{false, true, true, true, true, false};
    // The lock is not offered under the alphabetical sort, where the order follows the names. The
    // step unchecks it all the same and then reports a properties change, so that the tab works
    // out its state again: the lock stays unchecked, but dragging must remain off.
    QTest::newRow("alphabetical: an unlock set anyway moves nothing") << alphabetical << Step([=](OverrideViewWidget &v) {
        edit(v);
        v.lockAction()->setChecked(false);
        v.onOverridePropertiesChange(Archive::ObjectChangeSignal(0, 0, 2, Archive::ObjectPtr<>(), Archive::ObjectPtr<>()));
    }) << State{false, false, true, true, true, false};
    QTest::newRow("unchecking edit relocks") << user << Step([=](OverrideViewWidget &v) {
        edit(v);
        unlock(v);
        v.editAction()->setChecked(false);
    }) << State{false, true, false, true, false, false};
    // Shows that the relock lasts: a second Edit starts locked again and does not return to the
    // Move state that was left.
    QTest::newRow("edit again after relock") << user << Step([=](OverrideViewWidget &v) {
        edit(v);
        unlock(v);
        v.editAction()->setChecked(false);
        edit(v);
    }) << State{true, true, true, true, true, false};
    // Opening a location from the Move state has to drop both Edit and the unlock, so the new
    // location starts in Operate.
    QTest::newRow("another location opened") << user << Step([=](OverrideViewWidget &v) {
        edit(v);
        unlock(v);
        v.projectOpened();
    }) << State{false, true, false, true, false, false};
}

void tst_OverrideView::tabStates()
{
    QFETCH(int, sort);
    QFETCH(Step, steps);
    QFETCH(State, expected);
    // The sort travels as an int in the data table and is cast back here. It is stored before the
    // steps run, since it decides whether the lock is offered.
    addThree(Vesk::OverrideProperties::PlaylistSort(sort));
    view().show();
    steps(view());
    QCOMPARE(state(), expected);
    QVERIFY(view().editAction()->isVisible());
}

void tst_OverrideView::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("edits");
    QTest::newRow("admin") << 0 << true;
    QTest::newRow("schedule") << 1 << true;
    QTest::newRow("override") << 2 << false;
}

// At the Override level the tab only operates: no Edit, no lock, the forms closed, and a move or
// form edit that arrives anyway pushes nothing.
void tst_OverrideView::accessLevels()
{
    QFETCH(int, level);
    QFETCH(bool, edits);
    addThree();
    view().show();
    // The tab is put into the Move state first, so the level change has to take an active Edit and
    // an open lock away, not just prevent new ones.
    view().editAction()->setChecked(true);
    view().lockAction()->setChecked(false);
    view().setAccessLevel(level);
    QCOMPARE(view().editAction()->isVisible(), edits);
    QCOMPARE(view().lockAction()->isVisible(), edits);
    QCOMPARE(!view().sidePanel()->isHidden(), edits);
    QCOMPARE(page().item()->editMode(), edits);

    const ShowSnapshot::Snapshot before = ShowSnapshot::take();
    // Three different edits follow: a button move, a row count and a button colour. Where editing
    // is allowed they make exactly three steps, which is the count expected below.
    page().moveButton(2, 0);
    view().propertiesForm()->rowEdit->setValue(5);
    bitvector one(200, uint32_t(m_a));
    view().buttonForm()->setPlaylists(one);
    RGBData picked = view().buttonForm()->backgroundColourButton->colour();
    // The form ignores a colour equal to the one shown, so green is changed by one. The cast wraps
    // 255 to 0, which still differs.
    picked.g = quint8(picked.g + 1);
    view().buttonForm()->pickColour(false, picked);
    QCOMPARE(stack()->count(), edits ? 3 : 0);
    if (!edits)
        QCOMPARE(ShowSnapshot::take().objects, before.objects);
}

// A playlist deleted while its button is selected leaves the selection, and the button form
// shows nothing.
void tst_OverrideView::deletedSelectedPlaylistEmptiesButtonForm()
{
    addThree();
    view().show();
    view().editAction()->setChecked(true);
    // The row is looked up by object, as selection works on the page's rows and not on playlist
    // ids.
    const int row = page().pageModel()->rowOfObject(m_b);
    QVERIFY(row >= 0);
    // Selecting in the page's model alone has to fill the button form; the two checks below make
    // sure of that, as the form would otherwise be empty before the deletion as well.
    page().selectionModel()->select(page().pageModel()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    QVERIFY(view().buttonForm()->playlists().test(m_b));
    QVERIFY(!view().buttonForm()->isHidden());
    QVERIFY(m_location.push(new DeletePlaylistCommand(qint32(m_b))));
    QVERIFY(view().buttonForm()->playlists().none());
    QVERIFY(view().buttonForm()->isHidden());
    QVERIFY(view().buttonHeader()->isHidden());
}

void tst_OverrideView::pageButtons_data()
{
    QTest::addColumn<int>("playlists");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    // The default grid of 3 rows by 4 columns holds 12 buttons: 5 playlists fill one page, 14 need
    // two, and 30 need three (12 + 12 + 6).
    QTest::newRow("one page") << 5 << 1 << false << false;
    QTest::newRow("first of two") << 14 << 1 << false << true;
    QTest::newRow("last of two") << 14 << 2 << true << false;
    QTest::newRow("middle of three") << 30 << 2 << true << true;
}

void tst_OverrideView::pageButtons()
{
    QFETCH(int, playlists);
    QFETCH(int, page);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    // Names are padded to two digits, P00, P01 and so on, so sorting by name gives the same order
    // as sorting by number.
    for (int n = 0; n < playlists; ++n)
        OverrideLocation::addPlaylist(QStringLiteral("P%1").arg(n, 2, 10, QLatin1Char('0')), quint32(n + 1), n + 1);
    m_location.opened();
    // Page 1 is open at the start, so page - 1 steps lead to the wanted page. The local variable
    // page hides the member function, hence this-> throughout.
    for (int n = 1; n < page; ++n)
        this->page().nextPage();
    QCOMPARE(this->page().pageModel()->currentPage(), uint(page));
    QCOMPARE(this->page().item()->previousVisible(), previous);
    QCOMPARE(this->page().item()->nextVisible(), next);
    // The page's own buttons follow.
    QQuickItem *root = this->page().rootObject();
    QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("previousButton"))->isVisible(), previous);
    QCOMPARE(root->findChild<QQuickItem *>(QStringLiteral("nextButton"))->isVisible(), next);
    // Paging never leaves the pages there are.
    this->page().nextPage();
    // Three steps forward overshoot from every row's page, and four steps back are more than the
    // two that lead from page 3 to page 1, so both ends are really hit.
    this->page().nextPage();
    this->page().nextPage();
    QVERIFY(int(this->page().pageModel()->currentPage()) <= this->page().pageModel()->pageCount());
    for (int n = 0; n < 4; ++n)
        this->page().previousPage();
    QCOMPARE(this->page().pageModel()->currentPage(), 1u);
    QVERIFY(!this->page().item()->previousVisible());
}

namespace {

// A Qt message handler is a plain function without a context argument, so the previous handler and
// the collected texts have to live at file level.
QtMessageHandler s_previousHandler = nullptr;
QStringList s_printed;

// Passes each message on after recording it, so it still appears in the test log.
void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    s_printed.append(text);
    s_previousHandler(type, context, text);
}

// Walks the visual children depth first, the item itself before its children. Items without a text
// property give an invalid QVariant and are skipped. Visibility is not considered, so hidden items
// count too.
void collectTexts(const QQuickItem *item, QStringList &texts)
{
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty())
        texts << text.toString();
    for (const QQuickItem *child : item->childItems())
        collectTexts(child, texts);
}

// The texts shown on and in the items of the name, one entry per item.
QStringList itemTexts(const QQuickItem *item, const QString &name)
{
    QStringList found;
    // The search stops at a match, so nested texts belong to that one entry. A matching item
    // without any text still gives an empty entry, which means a left-over button would show up in
    // the comparison.
    if (item->objectName() == name) {
        QStringList texts;
        collectTexts(item, texts);
        return {texts.join(QLatin1Char('|'))};
    }
    for (const QQuickItem *child : item->childItems())
        found += itemTexts(child, name);
    return found;
}

} // namespace

void tst_OverrideView::hiddenGridCatchesUpAtALanguageChange_data()
{
    QTest::addColumn<QString>("language"); // empty: English
    QTest::addColumn<QString>("nextPage");
    QTest::newRow("English") << QString() << "Next Page";
    QTest::newRow("中文") << "zh-CN" << "下一页";
}

// A row the model took back while the page was hidden is gone from the grid before a language
// change evaluates the page's texts again: no button reads a row that is not there, and the
// page shows the rest in the new language.
void tst_OverrideView::hiddenGridCatchesUpAtALanguageChange()
{
    QFETCH(QString, language);
    QFETCH(QString, nextPage);
    addThree();
    view().resize(900, 600);
    view().show();
    QVERIFY(QTest::qWaitForWindowExposed(&view()));
    const QQuickItem *root = page().rootObject();
    // The grid may need event loop turns to create its buttons, so the comparison is retried. It
    // also proves that B was on the page before it is deleted.
    QTRY_COMPARE(itemTexts(root, QStringLiteral("gridButton")), (QStringList{"A", "B", "C"}));
    view().hide();

    QTranslator translator;
    // Loaded before the message handler is replaced: a failure here leaves the function at once
    // and would otherwise leave the recorder installed.
    if (!language.isEmpty())
        QVERIFY(translator.load(QStringLiteral(":/languages/tessaron_%1.qm").arg(language)));
    s_printed.clear();
    s_previousHandler = qInstallMessageHandler(recordMessage);
    // Taken back by the command's own change, before any repagination.
    QVERIFY(UndoController::instance()->pushIfExecutable(new DeletePlaylistCommand(qint32(m_b))));
    // English has no translator to install, so the event is sent to the application directly;
    // installTranslator() sends the same event itself.
    if (language.isEmpty()) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(qApp, &change);
    } else {
        QCoreApplication::installTranslator(&translator);
    }
    // The change reaches the page ahead of what the removal queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // Restored before the check, because a failing QVERIFY2 returns immediately and the recorder
    // would stay active for later tests.
    qInstallMessageHandler(s_previousHandler);
    QVERIFY2(s_printed.isEmpty(), qPrintable(s_printed.join(QLatin1Char('\n'))));

    view().show();
    QVERIFY(QTest::qWaitForWindowExposed(&view()));
    // Delivers everything still queued, including what the removal left, before the grid is read.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(itemTexts(root, QStringLiteral("gridButton")), (QStringList{"A", "C"}));
    // Two playlists fit on one page, so this button is not visible, but its text is found all the
    // same and shows which language the page uses.
    QCOMPARE(itemTexts(root, QStringLiteral("nextButton")), QStringList{nextPage});
    // Takes the language back and delivers the resulting change now, so the following tests start
    // with English texts.
    QCoreApplication::removeTranslator(&translator);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

int main(int argc, char **argv)
{
    // Has to be set before Qt Quick picks its renderer. The software backend lets the page draw on
    // machines without usable graphics hardware.
    qputenv("QT_QUICK_BACKEND", "software");
    QApplication app(argc, argv);
    // Registers the compiled-in translations explicitly, as resources in a static library may not
    // register themselves; the :/languages path above depends on it.
    Q_INIT_RESOURCE(languages);
    installTheme();
    tst_OverrideView test;
    // The result is the number of failed tests, so the process ends with 0 only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_overrideview.moc"
