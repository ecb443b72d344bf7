// The playlist list of the Schedule tab over a location in the user's playlist order: editing
// on a double-click and from the tool bar, the context menu, read-only mode, reordering drops and
// refused ones, the capacity refusal and the round trip of every command the list pushes.
#include "overridelocation.h"

#include "commandroundtrip.h"
#include "mouseevents.h"
#include "recordingprompt.h"

#include "commands/deleteplaylistcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/view/undodialog.h"
#include "gui_kit/themeinstallation.h"
#include "model/locationservices.h"
#include "model/playlistoperations.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "playlists/playlisteditorwidget.h"
#include "playlists/playlistitemdelegate.h"
#include "playlists/playlistsortmodel.h"
#include "playlists/playlistview.h"
#include "playlists/playlistviewwidget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Vesk;

namespace {

// A list that takes drag events as its viewport hands them on, and starts drags on request.
class DropTestView : public PlaylistView
{
public:
    using PlaylistView::PlaylistView;
    using PlaylistView::startDrag;

    // viewportEvent() is protected in the item view classes. Calling it directly puts a hand-made
    // drag event through the view's own handling, so a drop can be played without a platform drag.
    bool deliver(QEvent *event) { return viewportEvent(event); }
};

// Generation first, then the id: 16 bytes for the QUuid and 4 for the qint32, 20 in all. Dropping
// the last byte therefore leaves the generation readable and the id incomplete, which is what the
// "short" row of refusedDrops relies on.
QByteArray payload(const QUuid &generation, qint32 id)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << generation << id;
    return bytes;
}

// The returned object has no parent, so the caller owns it; both callers keep it in a unique_ptr.
QMimeData *playlistDrag(const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(QString::fromLatin1(PlaylistArchiveModel::MimeType), bytes);
    return data;
}

// A named playlist (named ones have no number) at the end of the user's order.
Archive::ObjectId addPlaylist(const QString &name)
{
    Archive::ObjectId id = Archive::NoObject;
    ShowTest::edit([&] {
        Archive::ObjectPtr<Playlist> playlist(new Playlist);
        playlist->setName(name);
        id = VeskOperations::addPlaylist(playlist).first;
    });
    return id;
}

// Reads the display text of the top-level rows, so the result is the order of the model passed in.
// Passing the sort model gives the order the user sees.
QStringList namesInOrder(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

// Runs act and lists the playlist shown by each editor dialog it opened, closing each one at
// once, so that an unexpected dialog fails the test instead of waiting for a user. Unlike
// ModalDialogs::onNextModal it also answers that none opened: the watch ends with act.
struct EditorDialog
{
    // What the editor reported while its dialog was on screen: the id of a stored playlist, or -8
    // for the new one in newUnscheduledPlaylistOpensANewOne.
    qint32 playlist;
    // True only if the editor sat in this very dialog and worked on the dialog's own undo
    // controller.
    bool holdsEditor;
};

// The zero-interval timer fires inside the event loop that a modal dialog runs while act is still
// blocked. The timer is a local declared after the list it fills, so it is destroyed first and no
// tick can come after the return.
QList<EditorDialog> editorDialogsDuring(PlaylistView *view, const std::function<void()> &act)
{
    QList<EditorDialog> opened;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<UndoDialog *>(QApplication::activeModalWidget());
        // Modal widgets of another kind and a dialog not yet shown are passed over; the timer
        // repeats, so a dialog that appears later is caught on a following tick.
        if (!dialog || !dialog->isVisible())
            return;
        // Read before the dialog is closed, because closing takes the editor out of it and clears
        // its playlist and controller.
        opened.append({view->editor()->playlistId(), view->editor()->window() == dialog
                                                          && view->editor()->undoController() == dialog->controller()});
        dialog->reject();
        // Should reject() leave the dialog on screen, done() ends it, since act cannot return
        // while the dialog's loop runs.
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    });
    // The watch has to be running before act, which does not return until its dialog is closed. If
    // act opens none, the list simply stays empty.
    timer.start();
    act();
    return opened;
}

// The entries of the menu a right click at p opens, after closing it and triggering the entry
// named trigger; empty when no menu opened.
QStringList contextMenuAt(PlaylistView *view, const QPoint &p, const QString &trigger = QString())
{
    QStringList texts;
    // Ends the check should it not have run by the time this returns.
    QObject guard;
    // Queued before the event is sent, because the menu may block inside sendEvent() and the check
    // then has to run from the menu's own event loop.
    QTimer::singleShot(0, &guard, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // A separator has an empty text, which is the "" among the entries in contextMenu_data.
        for (QAction *action : menu->actions())
            texts << action->text();
        // The popup is gone before an entry is triggered, so an editor dialog opened by that entry
        // does not come up under an open menu. The texts are already copied by then.
        menu->close();
        for (QAction *action : menu->actions()) {
            if (action->text() == trigger)
                action->trigger();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
    QApplication::sendEvent(view->viewport(), &event);
    // Without a menu the check runs here.
    QCoreApplication::processEvents();
    return texts;
}

} // namespace

// Each test, and each data row of one, runs between its own init() and cleanup(): a newly opened
// location with four playlists, a sort model over its playlist model and a shown panel over that.
// Edits are judged by the steps on the main undo stack, refusals by that stack staying as it was.
class tst_PlaylistView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void panel();
    void doubleClickOpensTheEditorOnARow();
    void newUnscheduledPlaylistOpensANewOne();
    void contextMenu_data();
    void contextMenu();
    void readOnly();
    void dropMoves_data();
    void dropMoves();
    void refusedDrops_data();
    void refusedDrops();
    void dragOutLeavesTheList();
    void capacityRefusalLeavesEditingWorking();
    void resetEditorKeepsTheLocation();
    void roundTrip_data();
    void roundTrip();
    void closedLocationOffersNothing_data();
    void closedLocationOffersNothing();

private:
    // The centre of the row of playlist id, moved by dy.
    QPoint rowPoint(PlaylistView *view, Archive::ObjectId id, int dy = 0) const;
    QModelIndex rowOf(Archive::ObjectId id) const;
    // The main stack of the process, not the one of an editor dialog. Tests compare its count with
    // 0 right after init(), so the setup must not leave a step on it.
    QUndoStack *stack() const { return UndoController::instance()->stack(); }

    // The chain runs from m_model through m_sorted to m_widget, each using the one before by plain
    // pointer. It has to be taken down from the far end, as cleanup() does.
    std::unique_ptr<PlaylistArchiveModel> m_model;
    std::unique_ptr<PlaylistSortModel> m_sorted;
    std::unique_ptr<PlaylistViewWidget> m_widget;
    std::unique_ptr<RecordingPrompt> m_prompt;
    OverrideLocation m_location;
    // The ids of Dawn, Noon, Dusk and Night in that order, assigned anew by each init().
    Archive::ObjectId m_a = Archive::NoObject;
    Archive::ObjectId m_b = Archive::NoObject;
    Archive::ObjectId m_c = Archive::NoObject;
    Archive::ObjectId m_d = Archive::NoObject;
};

void tst_PlaylistView::initTestCase()
{
    // The editor dialog keeps its geometry in the settings.
    QStandardPaths::setTestModeEnabled(true);
    installTheme();
}

// The order of steps matters: the playlists and the sort property are in the archive before
// opened() is called, and the sort model gets its source before it is told of the opening. The
// panel comes last, over a finished model.
void tst_PlaylistView::init()
{
    // Created before the location opens and destroyed last in cleanup(), so a message raised at
    // any point between is recorded instead of waiting for a user.
    m_prompt = std::make_unique<RecordingPrompt>();
    m_model = std::make_unique<PlaylistArchiveModel>();
    m_location.open(m_model.get());
    m_a = addPlaylist(QStringLiteral("Dawn"));
    m_b = addPlaylist(QStringLiteral("Noon"));
    m_c = addPlaylist(QStringLiteral("Dusk"));
    m_d = addPlaylist(QStringLiteral("Night"));
    OverrideLocation::setProperties([](OverrideProperties &p) { p.setPlaylistSort(OverrideProperties::User); });
    m_location.opened();
    m_sorted = std::make_unique<PlaylistSortModel>();
    m_sorted->setSourceModel(m_model.get());
    m_sorted->setDynamicSortFilter(true);
    // Dynamic sorting acts only once a sort column is set. After this call, rows that are added or
    // changed later find their place without another sort().
    m_sorted->sort(0);
    // Makes the sort model take up the playlist sort of the location; refusedDrops calls it again
    // after changing that property.
    m_sorted->projectOpened();
    m_widget = std::make_unique<PlaylistViewWidget>(m_sorted.get());
    m_widget->resize(200, 360);
    m_widget->show();
    // The tests turn row rectangles into mouse positions, so the list has to be on screen and laid
    // out before they start.
    QVERIFY(QTest::qWaitForWindowExposed(m_widget.get()));
}

// Takes things down against the order of init(), so that no view outlives its model and the
// location closes while its playlist model still exists.
void tst_PlaylistView::cleanup()
{
    m_widget.reset();
    m_sorted.reset();
    m_location.close();
    m_model.reset();
    m_prompt.reset();
}

// Ids are known to the source model only, so the row is found there and mapped. The index belongs
// to m_sorted and fits every view over it, the panel's list as well as a DropTestView.
QModelIndex tst_PlaylistView::rowOf(Archive::ObjectId id) const
{
    const QModelIndex source = m_model->index(m_model->rowOfObject(id), 0);
    return m_sorted->mapFromSource(source);
}

// In viewport coordinates, which is what the mouse, menu and drag events sent to the viewport
// expect.
QPoint tst_PlaylistView::rowPoint(PlaylistView *view, Archive::ObjectId id, int dy) const
{
    return view->visualRect(rowOf(id)).center() + QPoint(0, dy);
}

// The panel as the Schedule tab shows it: title, tool bar, the list in the user's order, and a
// picture of it on request.
void tst_PlaylistView::panel()
{
    Archive::ObjectId schedule = Archive::NoObject;
    // Noon gets a schedule, so the panel is checked and pictured with a scheduled playlist among
    // unscheduled ones.
    ShowTest::edit([&] {
        auto s = VeskOperations::newSchedule(QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC), 60);
        s->setPlaylistId(m_b);
        VeskOperations::addSchedule(s, schedule);
    });
    QCOMPARE(m_widget->titleLabel()->text(), QStringLiteral("Playlists"));
    QCOMPARE(m_widget->newPlaylistAction()->iconText(), QStringLiteral("New unscheduled playlist..."));
    QVERIFY(m_widget->newPlaylistAction()->isEnabled());
    QCOMPARE(m_widget->view()->model(), m_sorted.get());
    // By name the order would be Dawn, Dusk, Night, Noon, so this match shows that the user's
    // order is in force.
    QCOMPARE(namesInOrder(*m_widget->view()->model()), (QStringList{"Dawn", "Noon", "Dusk", "Night"}));
    QVERIFY(m_widget->view()->viewport()->testAttribute(Qt::WA_Hover));
    QCOMPARE(m_widget->view()->itemDelegate(), static_cast<QAbstractItemDelegate *>(m_widget->delegate()));
    // The editor waits outside any dialog, opened on the location.
    QVERIFY(m_widget->view()->editor());
    QVERIFY(!m_widget->view()->editor()->parentWidget());
    QVERIFY(m_widget->view()->editor()->mediaBrowser());

    // At the Schedule tab's width the button keeps inside the panel and shows the whole text in
    // its tool tip.
    m_widget->setFixedWidth(150);
    // The new width reaches the tool bar through the layout, which may need the event loop, hence
    // the wait instead of a plain comparison.
    QTRY_COMPARE(m_widget->toolBar()->width(), 150);
    QToolButton *newButton = nullptr;
    // The tool bar makes the button for an action itself, so the button is found by its default
    // action.
    for (QToolButton *button : m_widget->toolBar()->findChildren<QToolButton *>())
        if (button->defaultAction() == m_widget->newPlaylistAction())
            newButton = button;
    QVERIFY(newButton);
    QVERIFY(newButton->isVisible());
    // QRect::right() is the last pixel inside the rectangle: in a bar 150 wide it may be 149 at
    // most.
    QVERIFY(newButton->geometry().right() < m_widget->toolBar()->width());
    QVERIFY(newButton->width() >= 100);
    QCOMPARE(newButton->toolTip(), QStringLiteral("New unscheduled playlist..."));

    const QPixmap picture = m_widget->grab();
    QVERIFY(!picture.isNull());
    const QString folder = qEnvironmentVariable("STRELL_PLAYLIST_LIST_SCREENSHOT_DIR");
    // The picture is taken in every run but written only when the variable names a folder, so an
    // ordinary run leaves no file behind.
    if (!folder.isEmpty()) {
        // As wide as the Schedule tab shows it.
        m_widget->setFixedWidth(150);
        m_widget->view()->setCurrentIndex(rowOf(m_c));
        QVERIFY(m_widget->grab().save(QDir(folder).filePath(QStringLiteral("playlist-list.png"))));
    }
}

void tst_PlaylistView::doubleClickOpensTheEditorOnARow()
{
    PlaylistView *view = m_widget->view();
    // Near the bottom edge, below the four rows. The check on the next line guards this: if the
    // rows ever reached that far, the double-click would hit a playlist and test something else.
    const QPoint empty(20, view->viewport()->height() - 5);
    QVERIFY(!view->indexAt(empty).isValid());
    QVERIFY(editorDialogsDuring(view, [&] { doubleClick(view->viewport(), empty); })
                .isEmpty());

    const QList<EditorDialog> opened = editorDialogsDuring(
        view, [&] { doubleClick(view->viewport(), rowPoint(view, m_c)); });
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().playlist, qint32(m_c));
    QVERIFY(opened.first().holdsEditor);
    // The dialog is gone; the editor is back, without a controller or a playlist.
    QVERIFY(!view->editor()->parentWidget());
    QVERIFY(!view->editor()->undoController());
    // -1 is what the editor reports when it shows no playlist.
    QCOMPARE(view->editor()->playlistId(), -1);
    // The dialog was rejected, so nothing from its own controller may have reached the main stack.
    QCOMPARE(stack()->count(), 0);
}

void tst_PlaylistView::newUnscheduledPlaylistOpensANewOne()
{
    const qint64 before = Archive::objectCount(ShowArray::Playlist, 0);
    const QList<EditorDialog> opened =
        editorDialogsDuring(m_widget->view(), [&] { m_widget->newPlaylistAction()->trigger(); });
    QCOMPARE(opened.size(), 1);
    // A stored playlist would report its own id here, as Dusk does after a double-click on its
    // row.
    QCOMPARE(opened.first().playlist, -8);
    QVERIFY(opened.first().holdsEditor);
    // Closed unsaved: nothing was added.
    QCOMPARE(Archive::objectCount(ShowArray::Playlist, 0), before);
    QCOMPARE(stack()->count(), 0);
}

void tst_PlaylistView::contextMenu_data()
{
    QTest::addColumn<bool>("overRow");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("empty area") << false << QStringList{"New playlist"};
    // The user's order: its moves follow, a drag's way by keys.
    QTest::newRow("a playlist") << true
                                << QStringList{"New playlist", "Edit playlist...", "Duplicate playlist", "Remove playlist",
                                               "Copy playlist\tCtrl+C", "", "Move Up", "Move Down"};
}

void tst_PlaylistView::contextMenu()
{
    QFETCH(bool, overRow);
    QFETCH(QStringList, entries);
    PlaylistView *view = m_widget->view();
    const QPoint p = overRow ? rowPoint(view, m_b) : QPoint(20, view->viewport()->height() - 5);
    QCOMPARE(contextMenuAt(view, p), entries);
    // contextMenuAt closes the menu it examined, so a second one is built directly. The caller
    // owns it.
    std::unique_ptr<QMenu> menu(view->createContextMenu(p));
    QVERIFY(menu);
    // The keys after the tab in "Copy playlist\tCtrl+C" are display text only. A real shortcut on
    // the action could become ambiguous with another action on the same keys, and Qt then triggers
    // neither.
    for (QAction *action : menu->actions())
        QVERIFY(action->shortcut().isEmpty());
    if (overRow) {
        // Two watches are nested here: the menu check triggers the entry, the entry blocks in its
        // dialog, and the timer of editorDialogsDuring closes that dialog so that the menu check
        // can finish.
        const QList<EditorDialog> opened =
            editorDialogsDuring(view, [&] { contextMenuAt(view, p, QStringLiteral("Edit playlist...")); });
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().playlist, qint32(m_b));
    }
    QCOMPARE(stack()->count(), 0);
}

// Read only: no menu, no editor, no selection, no new playlist, no delete button and no drops.
void tst_PlaylistView::readOnly()
{
    PlaylistView *view = m_widget->view();
    m_widget->setReadOnly(true);
    QVERIFY(view->isReadOnly());
    QVERIFY(!m_widget->newPlaylistAction()->isEnabled());
    QCOMPARE(view->selectionMode(), QAbstractItemView::NoSelection);
    QVERIFY(contextMenuAt(view, rowPoint(view, m_b)).isEmpty());
    QVERIFY(!view->createContextMenu(rowPoint(view, m_b)));
    // editPlaylist() is also called directly, so the refusal must lie in the view itself and not
    // just in its mouse handling.
    QVERIFY(editorDialogsDuring(view, [&] {
                doubleClick(view->viewport(), rowPoint(view, m_b));
                view->editPlaylist(qint32(m_b));
                m_widget->newPlaylistAction()->trigger();
            }).isEmpty());
    // The payload is a valid one and is used again once read-only mode is off. The refusal here
    // and the acceptance there can then differ only by the mode.
    std::unique_ptr<QMimeData> drag(
        playlistDrag(payload(LocationServices::instance()->clipboardGeneration(), qint32(m_d))));
    QCOMPARE(view->droppedPlaylist(drag.get()), -1);
    QVERIFY(!m_widget->delegate()->releaseDeleteButton(rowOf(m_b)));
    QCOMPARE(stack()->count(), 0);

    m_widget->setReadOnly(false);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(m_widget->newPlaylistAction()->isEnabled());
    QCOMPARE(view->droppedPlaylist(drag.get()), qint32(m_d));
    // Eight entries, the separator included, as contextMenu_data lists them for a row.
    QCOMPARE(contextMenuAt(view, rowPoint(view, m_b)).size(), 8);
}

// "where" is a relation and a playlist name separated by a space, or the single word "empty". For
// "below Dawn" with Dusk, taking Dusk out leaves Dawn, Noon, Night, and putting it after Dawn
// gives Dawn, Dusk, Noon, Night.
void tst_PlaylistView::dropMoves_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("on a row: before it") << "on Noon" << "Night" << QStringList{"Dawn", "Night", "Noon", "Dusk"};
    QTest::newRow("above a row: before it") << "above Noon" << "Night" << QStringList{"Dawn", "Night", "Noon", "Dusk"};
    QTest::newRow("below a row: after it") << "below Noon" << "Night" << QStringList{"Dawn", "Noon", "Night", "Dusk"};
    QTest::newRow("below a row upwards") << "below Dawn" << "Dusk" << QStringList{"Dawn", "Dusk", "Noon", "Night"};
    QTest::newRow("empty area: to the end") << "empty" << "Dawn" << QStringList{"Noon", "Dusk", "Night", "Dawn"};
}

// A real drop through the list with the payload the list's own drags carry.
void tst_PlaylistView::dropMoves()
{
    QFETCH(QString, where);
    QFETCH(QString, dragged);
    QFETCH(QStringList, order);
    // A second view over the same sort model, because the list inside the panel does not let a
    // test deliver viewport events. A move made here shows in both.
    DropTestView view(m_sorted.get());
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const auto idOf = [&](const QString &name) {
        for (const Archive::ObjectId id : {m_a, m_b, m_c, m_d}) {
            if (rowOf(id).data().toString() == name)
                return id;
        }
        return Archive::NoObject;
    };
    const QModelIndex dragRow = rowOf(idOf(dragged));
    // Taken from the model as a drag of the row would take it, so the format and bytes are the
    // real ones. The caller owns the result.
    std::unique_ptr<QMimeData> data(m_sorted->mimeData({dragRow}));
    QVERIFY(data);
    QPoint p(20, view.viewport()->height() - 5);
    const QStringList parts = where.split(QLatin1Char(' '));
    if (parts.size() == 2) {
        const QRect rect = view.visualRect(rowOf(idOf(parts.at(1))));
        // Both edge points still lie inside the row, one pixel in from its top or bottom, where an
        // item view reads a drop as between rows and not on the row.
        p = parts.at(0) == QLatin1String("on") ? rect.center()
            : parts.at(0) == QLatin1String("above") ? QPoint(rect.center().x(), rect.top() + 1)
                                                    : QPoint(rect.center().x(), rect.bottom() - 1);
    } else {
        QVERIFY(!view.indexAt(p).isValid());
    }
    // Enter, move and drop follow each other as in a real drag, and each has to be accepted.
    QDragEnterEvent enter(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(QPointF(p), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&drop);
    QVERIFY(drop.isAccepted());
    // One drop is one step, so a single undo takes the whole move back.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Move ") + Archive::arrayName(ShowArray::Playlist, 0));
    QCOMPARE(namesInOrder(*m_sorted), order);
}

// The first row breaks nothing and must succeed. It shows that the same drop works otherwise, so
// each refusal below it comes from the one thing that row changes.
void tst_PlaylistView::refusedDrops_data()
{
    QTest::addColumn<QString>("broken");
    QTest::addColumn<bool>("moves");
    QTest::newRow("none: the list's own payload") << "" << true;
    QTest::newRow("another generation") << "generation" << false;
    QTest::newRow("a removed playlist") << "removed" << false;
    QTest::newRow("no playlist id") << "id -1" << false;
    QTest::newRow("a short payload") << "short" << false;
    QTest::newRow("another format") << "format" << false;
    QTest::newRow("read only") << "read only" << false;
    QTest::newRow("sorted by name") << "alphabetical" << false;
}

// Each row breaks one rule of a drop of Night on Noon; a refused drop pushes nothing.
void tst_PlaylistView::refusedDrops()
{
    QFETCH(QString, broken);
    QFETCH(bool, moves);
    DropTestView view(m_sorted.get());
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QUuid generation = LocationServices::instance()->clipboardGeneration();
    QByteArray bytes = payload(generation, qint32(m_d));
    // Starts from a valid payload or view and changes one thing. "short" turns the 20 bytes into
    // 19, and "removed" keeps a well-formed id whose playlist has just been deleted.
    if (broken == QLatin1String("generation"))
        bytes = payload(QUuid::createUuid(), qint32(m_d));
    else if (broken == QLatin1String("id -1"))
        bytes = payload(generation, -1);
    else if (broken == QLatin1String("short"))
        bytes.chop(1);
    else if (broken == QLatin1String("removed"))
        QVERIFY(m_location.push(new DeletePlaylistCommand(qint32(m_d))));
    else if (broken == QLatin1String("read only"))
        view.setReadOnly(true);
    else if (broken == QLatin1String("alphabetical"))
        OverrideLocation::setProperties(
            [](OverrideProperties &p) { p.setPlaylistSort(OverrideProperties::Alphabetical); });
    // The sort model takes up the changed sort here, before the order is noted and the position of
    // Noon is worked out.
    if (broken == QLatin1String("alphabetical"))
        m_sorted->projectOpened();
    std::unique_ptr<QMimeData> data(playlistDrag(bytes));
    // The bytes stay valid; only the format name differs, so the refusal must come from the
    // format.
    if (broken == QLatin1String("format")) {
        data = std::make_unique<QMimeData>();
        data->setData(QStringLiteral("application/x-com-velmoractl-tessaronschedule"), bytes);
    }
    const QStringList before = namesInOrder(*m_sorted);
    // Counted after the breaking step, because "removed" has already pushed its delete command:
    // the count is 1 before the drop and must still be 1 after it.
    const int steps = stack()->count();
    // Worked out last, since a removal or another sort can move the row: by name Noon is the
    // fourth row instead of the second.
    const QPoint p = rowPoint(&view, m_b);

    QDragEnterEvent enter(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&enter);
    QDragMoveEvent move(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&move);
    QCOMPARE(move.isAccepted(), moves);
    // Delivered even so: the list itself refuses it.
    QDropEvent drop(QPointF(p), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    view.deliver(&drop);
    QCOMPARE(drop.isAccepted(), moves);
    QCOMPARE(stack()->count(), steps + (moves ? 1 : 0));
    if (moves)
        QCOMPARE(namesInOrder(*m_sorted), (QStringList{"Dawn", "Night", "Noon", "Dusk"}));
    else
        QCOMPARE(namesInOrder(*m_sorted), before);
}

// A drag out of the list that no target takes removes nothing.
void tst_PlaylistView::dragOutLeavesTheList()
{
    DropTestView view(m_sorted.get());
    view.resize(200, 300);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentIndex(rowOf(m_b));
    // The move action is offered as well because an item view by default removes the dragged rows
    // itself when a drag ends as a move.
    view.startDrag(Qt::CopyAction | Qt::MoveAction);
    QCoreApplication::processEvents();
    QCOMPARE(namesInOrder(*m_sorted), (QStringList{"Dawn", "Noon", "Dusk", "Night"}));
    QCOMPARE(m_sorted->rowCount(), 4);
    QCOMPARE(stack()->count(), 0);
}

// At 200 playlists "New unscheduled playlist..." shows the capacity box and opens no dialog;
// editing a stored playlist works as before.
void tst_PlaylistView::capacityRefusalLeavesEditingWorking()
{
    // Fills the array up to its capacity, starting from the number already there: with four
    // playlists and room for 200 it adds 196. They go straight into the archive, and the main
    // stack is expected to stay empty.
    ShowTest::edit([&] {
        for (qint64 n = Archive::objectCount(ShowArray::Playlist, 0); n < Archive::arrayCapacity(ShowArray::Playlist, 0);
             ++n)
            ShowTest::add(ShowArray::Playlist, new Playlist);
    });
    PlaylistView *view = m_widget->view();
    QVERIFY(editorDialogsDuring(view, [&] { m_widget->newPlaylistAction()->trigger(); }).isEmpty());
    // The refusal reaches the recording prompt, so there is no box on screen to close.
    QCOMPARE(m_prompt->shown.size(), 1);
    QCOMPARE(m_prompt->shown.first().text, QStringLiteral("There is insufficient capacity to create these playlists."));
    QVERIFY(!view->editor()->parentWidget());
    QVERIFY(!view->editor()->undoController());

    const QList<EditorDialog> opened = editorDialogsDuring(
        view, [&] { doubleClick(view->viewport(), rowPoint(view, m_a)); });
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().playlist, qint32(m_a));
    QVERIFY(opened.first().holdsEditor);
    QCOMPARE(stack()->count(), 0);
}

// A language change gives the list a fresh editor, opened on the location; while a dialog holds
// the editor it stays.
void tst_PlaylistView::resetEditorKeepsTheLocation()
{
    PlaylistView *view = m_widget->view();
    QEvent change(QEvent::LanguageChange);
    // Sent to the panel and handled before sendEvent() returns, so the editor can be checked at
    // once.
    QApplication::sendEvent(m_widget.get(), &change);
    QVERIFY(view->editor());
    QVERIFY(view->editor()->mediaBrowser());
    QCOMPARE(m_widget->titleLabel()->text(), QStringLiteral("Playlists"));

    PlaylistEditorWidget *inDialog = nullptr;
    const QList<EditorDialog> opened = editorDialogsDuring(view, [&] {
        // Queued before editPlaylist() blocks, so the reset is requested from inside the dialog's
        // event loop, while the dialog holds the editor.
        QTimer::singleShot(0, view, [&] {
            inDialog = view->editor();
            view->resetEditor();
        });
        view->editPlaylist(qint32(m_b));
    });
    QCOMPARE(opened.size(), 1);
    // The same object must still be in place after closing. If the request had never run, inDialog
    // would be null and the comparison would fail.
    QCOMPARE(view->editor(), inDialog);
}

// "entry" is the text of a menu entry, "button" for the delete button of the row, or empty for a
// drop.
void tst_PlaylistView::roundTrip_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("new playlist") << "New playlist";
    QTest::newRow("duplicate") << "Duplicate playlist";
    QTest::newRow("remove") << "Remove playlist";
    QTest::newRow("remove by the row's button") << "button";
    QTest::newRow("move by a drop") << "";
}

// Each command the list pushes, from its menu or a drop, undone and redone on the main stack.
void tst_PlaylistView::roundTrip()
{
    QFETCH(QString, entry);
    PlaylistView *view = m_widget->view();
    const auto round = ShowSnapshot::roundTrip(stack(), [&] {
        if (entry == QLatin1String("button")) {
            const QRect row = view->visualRect(rowOf(m_b));
            // Half the delegate's right-hand width in from the right edge is the middle of the
            // area that holds the delete button.
            const QPoint p(row.right() - m_widget->delegate()->rightWidth() / 2, row.center().y());
            press(view->viewport(), p);
            release(view->viewport(), p);
            return;
        }
        if (!entry.isEmpty()) {
            // The entry is triggered inside this call; the count also shows that the full menu of
            // a row had opened.
            QCOMPARE(contextMenuAt(view, rowPoint(view, m_b), entry).size(), 8);
            return;
        }
        DropTestView dropView(m_sorted.get());
        dropView.resize(200, 300);
        dropView.show();
        std::unique_ptr<QMimeData> data(m_sorted->mimeData({rowOf(m_a)}));
        // Dawn is dropped on Dusk, a move down the list, where refusedDrops moves Night up.
        const QPoint p = rowPoint(&dropView, m_c);
        QDragEnterEvent enter(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        dropView.deliver(&enter);
        QDragMoveEvent move(p, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        dropView.deliver(&move);
        QDropEvent drop(QPointF(p), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        dropView.deliver(&drop);
    });
    // QUndoStack counts undone steps too, so this holds at either end of the round trip and shows
    // that the action pushed exactly one command.
    QCOMPARE(stack()->count(), 1);
    ShowSnapshot::verifyRoundTrip(round);
}

QTEST_MAIN(tst_PlaylistView)
// Between locations the panel stays on screen: nothing in it may reach for the closed archive.
void tst_PlaylistView::closedLocationOffersNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("New unscheduled playlist...") << "action";
    QTest::newRow("context menu") << "menu";
    QTest::newRow("edit request") << "edit";
}

void tst_PlaylistView::closedLocationOffersNothing()
{
    QFETCH(QString, entry);
    PlaylistView *view = m_widget->view();
    // Closed in the middle of the test with the panel still shown. cleanup() closes the location
    // again, so close() has to bear a second call.
    m_location.close();
    const QList<EditorDialog> opened = editorDialogsDuring(view, [&] {
        if (entry == QLatin1String("action"))
            m_widget->newPlaylistAction()->trigger();
        else if (entry == QLatin1String("menu"))
            QVERIFY(!std::unique_ptr<QMenu>(view->createContextMenu(QPoint(5, 5))));
        else
            view->editPlaylist(int(m_a));
    });
    // For the "edit" row m_a still holds an id that was valid before the closing, so a plausible
    // id alone must not open the editor.
    QVERIFY(opened.isEmpty());
    QCOMPARE(stack()->count(), 0);
    QVERIFY(m_prompt->asked.isEmpty());
}

#include "tst_playlistview.moc"
