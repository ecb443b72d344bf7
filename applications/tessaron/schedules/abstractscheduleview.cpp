/*
 * Handles mouse, keyboard, menu, clipboard and drag input for a schedule calendar and paints the
 * model's items; subclasses map points to times and days to areas. Input ends in a request to the
 * host or a command for the undo controller. A schedule drag runs inside mouseMoveEvent:
 * beginScheduleDrag takes a private copy, dragMoveEvent previews with it, dropEvent pushes the
 * command and resetDragState clears up. The keyboard's place is a date plus an index into that
 * day's items or a time, looked up afresh, so item pointers must not outlive a model change.
 */
#include "schedules/abstractscheduleview.h"

#include "commands/addschedulecommand.h"
#include "commands/changescheduleexceptionop.h"
#include "commands/compoundcommand.h"
#include "commands/createschedulecommand.h"
#include "commands/deleteschedulecommand.h"
#include "commands/movescheduleop.h"
#include "commands/operationcommand.h"
#include "commands/setscheduleplaylistcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/localdates.h"
#include "gui_kit/screenscaling.h"
#include "model/locationservices.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistcolours.h"
#include "schedules/scheduledragdata.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "settings/preferences.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHash>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <QUndoStack>

namespace {

constexpr quint32 ColumnStartPreference = 4;
// The value 0, which is also the fallback, creates a schedule on a single release, and 1 on a
// double click. With another value neither does.
constexpr quint32 CreateOnClickPreference = 5;
// Three hours, the length given to new schedules from clicks, menus, pastes and playlist drops
// alike.
constexpr qint32 NewScheduleSeconds = 10800;

// Shared by the views and not owned. The pointer turns null when the preferences are destroyed,
// and preference() then answers with the fallback.
QPointer<Preferences> g_preferences;

int activationEventType()
{
    static const int type = QEvent::registerEventType();
    return type;
}

bool playlistExists(qint32 id)
{
    // The order matters: a negative id is refused before it is cast to an object id, and the array
    // is found before an object is looked up in it.
    return id >= 0 && Archive::findArray(Vesk::ShowArray::Playlist, 0)
        && Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(id), 0);
}

// A step of a schedule by Alt and an arrow: sideways a day, up or down a quarter hour where the
// view shows times and a week (a row of the grid) where it does not.
struct ScheduleStep
{
    Qt::Key key;
    int days;
    qint64 seconds;
};

QList<ScheduleStep> scheduleSteps(bool times)
{
    const qint64 slot = AbstractScheduleView::SlotSeconds;
    return {{Qt::Key_Up, times ? 0 : -7, times ? -slot : 0},
            {Qt::Key_Down, times ? 0 : 7, times ? slot : 0},
            {Qt::Key_Left, -1, 0},
            {Qt::Key_Right, 1, 0}};
}

QString stepText(const ScheduleStep &step, bool copy)
{
    // Seconds are tested before days, because the quarter-hour steps have 0 days and would
    // otherwise end up as "one day later". The texts spell out 15 minutes, so they have to follow
    // SlotSeconds if it changes.
    if (step.seconds < 0)
        return copy ? AbstractScheduleView::tr("Copy 15 minutes earlier") : AbstractScheduleView::tr("Move 15 minutes earlier");
    if (step.seconds > 0)
        return copy ? AbstractScheduleView::tr("Copy 15 minutes later") : AbstractScheduleView::tr("Move 15 minutes later");
    if (step.days == -7)
        return copy ? AbstractScheduleView::tr("Copy one week earlier") : AbstractScheduleView::tr("Move one week earlier");
    if (step.days == 7)
        return copy ? AbstractScheduleView::tr("Copy one week later") : AbstractScheduleView::tr("Move one week later");
    if (step.days < 0)
        return copy ? AbstractScheduleView::tr("Copy one day earlier") : AbstractScheduleView::tr("Move one day earlier");
    return copy ? AbstractScheduleView::tr("Copy one day later") : AbstractScheduleView::tr("Move one day later");
}

} // namespace

ScheduleViewHost::~ScheduleViewHost() = default;

AbstractScheduleView::AbstractScheduleView(ScheduleViewHost *host, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
{
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMinimumSize(600, 400);
}

AbstractScheduleView::~AbstractScheduleView() = default;

void AbstractScheduleView::setPreferences(Preferences *preferences)
{
    g_preferences = preferences;
}

Preferences *AbstractScheduleView::preferences()
{
    return g_preferences;
}

QVariant AbstractScheduleView::preference(quint32 id, const QVariant &fallback)
{
    if (!g_preferences || !g_preferences->isDefined(id))
        return fallback;
    return g_preferences->value(id);
}

void AbstractScheduleView::setModel(ScheduleModel *model)
{
    // Drops the connections to the former model first; otherwise its signals would go on laying
    // out and repainting this view.
    disconnect(m_itemsChanged);
    disconnect(m_minorChange);
    m_model = model;
    if (!m_model)
        return;
    m_model->setOverlapLayout(m_wantsOverlapLayout);
    m_itemsChanged = connect(m_model, &ScheduleModel::itemsChanged, this, [this] {
        layoutItems();
        update();
    });
    m_minorChange = connect(m_model, &ScheduleModel::minorChange, this, qOverload<>(&QWidget::update));
    // The first date as it is: a subclass's setDate may read a date as a request (the month
    // view shows the month of it, and its first date lies in the month before).
    AbstractScheduleView::setDate(m_date);
}

AbstractScheduleView::ItemPos AbstractScheduleView::noItem() const
{
    // The static empty list gives an end to compare with when there is no model, so callers can
    // test itemAt(...) != noItem() without asking for the model first.
    static const ScheduleModel::Items empty;
    return m_model ? m_model->end() : empty.end();
}

void AbstractScheduleView::setDate(const QDate &date)
{
    // The date is kept even without a model; setModel calls this again to apply it once there is
    // one.
    m_date = date;
    if (m_model) {
        updateModelRange(date);
        if (m_host)
            m_host->updateTitle();
    }
}

QString AbstractScheduleView::title() const
{
    const QDate first = m_date;
    const QDate last = m_date.addDays(m_daysShown - 1);
    // The first date carries just what differs from the last: within one month it is weekday and
    // day, while a week from 29 June to 5 July names both months. A change of year adds month and
    // year.
    QString format = QStringLiteral("dddd d");
    if (first.month() != last.month() || first.year() != last.year())
        format += QStringLiteral(" MMMM");
    if (first.year() != last.year())
        format += QStringLiteral(" yyyy");
    const QLocale locale;
    return locale.toString(first, format) + locale.toString(last, QStringLiteral(" - dddd d MMMM yyyy"));
}

void AbstractScheduleView::stepPage(bool forward)
{
    setDate(m_date.addDays(forward ? m_daysShown : -m_daysShown));
}

void AbstractScheduleView::stepDay(bool forward)
{
    setDate(m_date.addDays(forward ? 1 : -1));
}

AbstractScheduleView::ItemPos AbstractScheduleView::itemAt(const QPoint &point, const QDateTime &time) const
{
    // A null point is (0, 0) and stands for "no point" here, as it does in m_pressPosition.
    if (!m_model || point.isNull() || !time.isValid())
        return noItem();
    // Short items are widened so that they can still be hit.
    static const int m = int(dpiScaled(2));
    // Stops at the first item that starts after the time, which relies on the model being sorted
    // by start.
    for (auto it = m_model->begin(); it != m_model->end() && !(time < it->start); ++it) {
        if (it->isPreview())
            continue;
        // With m at 2, an item 3 pixels high is hit over 3 + 4 = 7 pixels. Its time span is not
        // asked, since the pointer may be beside it, but the loop's condition still ends the
        // search for times before its start.
        if (2 * m > it->rect.height()) {
            if (it->rect.adjusted(0, -m, 0, m).contains(point))
                return it;
            continue;
        }
        if (!it->contains(time))
            continue;
        if (it->rect.contains(point))
            return it;
        for (const QRect &r : it->dayRects) {
            if (r.contains(point))
                return it;
        }
    }
    return noItem();
}

QString AbstractScheduleView::itemText(const Item &item, const QFontMetrics &fm, int width, bool twoLines,
                                       bool endTime) const
{
    const QLocale locale;
    if (endTime)
        return locale.toString(item.end().time(), QStringLiteral("hh:mm"));
    const QString name = item.playlistName();
    if (name.isEmpty())
        return locale.toString(item.start.time(), QStringLiteral("hh:mm"));
    // On two lines just the name is shortened, so the start time stays whole. On a single line
    // time and name are shortened together, from the end.
    if (twoLines)
        return locale.toString(item.start.time(), QStringLiteral("hh:mm \n")) + fm.elidedText(name, Qt::ElideRight, width);
    return fm.elidedText(locale.toString(item.start.time(), QStringLiteral("hh:mm - ")) + name, Qt::ElideRight, width);
}

void AbstractScheduleView::updateIndicator(const QPoint &)
{
}

QColor AbstractScheduleView::penColour(int colourIndex)
{
    return PlaylistColours::outline(colourIndex);
}

QColor AbstractScheduleView::fillColour(int colourIndex)
{
    return PlaylistColours::fill(colourIndex);
}

void AbstractScheduleView::paintItems(QPainter &painter, bool roomy)
{
    if (!m_model)
        return;
    const QFontMetrics fm = painter.fontMetrics();
    const int margin = fm.descent();
    // The name gets its own line when the item is higher than this: with a font height of 16, over
    // 48 pixels if roomy and over 32 if not.
    const int twoLineLimit = fm.height() * (roomy ? 3 : 2);
    const auto paintOne = [&](const Item &item) {
        const int colour = item.colourIndex();
        QPen pen(penColour(colour), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        // Marks the schedule a dragged playlist would land on, or the one being dragged itself, as
        // beginScheduleDrag puts its id in m_targetId.
        if (qint64(item.scheduleId) == qint64(m_targetId) && m_targetId >= 0)
            pen.setStyle(Qt::DotLine);
        QPainterPath path;
        // Ends up as the rectangle added last, so an occurrence spread over several days shows its
        // end time in its final part.
        QRect last;
        if (item.dayIndex >= 0 && item.rect.isValid()) {
            path.addRect(item.rect);
            last = item.rect;
        }
        for (const QRect &r : item.dayRects) {
            path.addRect(r);
            last = r;
        }
        if (path.isEmpty())
            return;
        painter.fillPath(path, QBrush(fillColour(colour), item.isPreview() ? Qt::DiagCrossPattern : Qt::SolidPattern));
        painter.setPen(penColour(colour).darker(150));
        if (item.dayIndex >= 0 && item.rect.isValid()) {
            const QRect textRect = item.rect.adjusted(margin, 0, 0, 0);
            painter.drawText(textRect, itemText(item, fm, item.rect.width() - margin, twoLineLimit < item.rect.height(), false),
                             QTextOption());
        }
        if (roomy && fm.height() * 2 < last.height())
            painter.drawText(last.adjusted(0, 0, -margin, 0), Qt::AlignRight | Qt::AlignBottom,
                             itemText(item, fm, last.width(), false, true));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    };
    for (const Item &item : *m_model) {
        if (!item.isPreview())
            paintOne(item);
    }
    // Previews come after the stored items so that they lie on top, and the focus mark comes after
    // both.
    for (const auto &found : m_model->itemsOf(ScheduleModel::PreviewId))
        paintOne(*found);
    paintFocusMark(painter);
}

void AbstractScheduleView::paintIndicator(QPainter &painter)
{
    // While a schedule is dragged its preview already shows the time, so the indicator stays away.
    if (!m_showIndicator || m_indicatorPoint.isNull() || m_draggedCopy)
        return;
    const QFontMetrics fm = painter.fontMetrics();
    const int x = m_indicatorPoint.x();
    const int y = m_indicatorPoint.y();
    const QRect box(x, y - fm.height() / 2, fm.horizontalAdvance(QStringLiteral("00:00  ")), fm.height());
    painter.setPen(m_dark);
    painter.setBrush(QColor(253, 253, 253));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignVCenter, QLocale().toString(m_hoverTime, QStringLiteral(" hh:mm")));
    painter.drawLine(x + box.width(), y, x + m_indicatorLength, y);
}

void AbstractScheduleView::setDraggedItem(const QPoint &, const Item &)
{
}

void AbstractScheduleView::clearDraggedItem()
{
}

void AbstractScheduleView::updateModelRange(const QDate &date)
{
    // The end passed is the day after the page: seven days from the 1st give the 8th, while
    // title() names the 7th as the last.
    if (m_model)
        m_model->setDateRange(date, date.addDays(m_daysShown));
}

QDateTime AbstractScheduleView::roundedStart(const QDateTime &t)
{
    if (!t.isValid())
        return QDateTime();
    // Rounds to the nearest quarter hour: 10:07 gives (7 + 7) / 15 = 0 and so 10:00, 10:08 gives 1
    // and so 10:15, and 10:53 gives 4, which is 3600 seconds and so 11:00. From 23:53 on the
    // result is midnight of the next day.
    const int q = (t.time().minute() + 7) / 15;
    QDateTime start;
    if (t.time().hour() == 23 && q == 4)
        start = QDateTime(t.date().addDays(1), QTime(0, 0), Qt::UTC);
    else
        start = QDateTime(t.date(), QTime(t.time().hour(), 0), Qt::UTC).addSecs(q * 900);
    return start;
}

bool AbstractScheduleView::push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

void AbstractScheduleView::createScheduleAt(const QPoint &point)
{
    const QDateTime t = timeAt(point);
    if (!t.isValid() || !m_model)
        return;
    // The test takes the point of the press with the time of the release, so that a press on an
    // item, let go without a drag, does not create another schedule there.
    if (itemAt(m_pressPosition, t) != noItem())
        return;
    const QDateTime start = roundedStart(t);
    if (start.isValid() && m_host)
        m_host->createSchedule(start, NewScheduleSeconds, false);
}

QDateTime AbstractScheduleView::dropTime() const
{
    if (!m_hoverTime.isValid())
        return QDateTime();
    // Turns the time under the pointer into a start for the whole series. If the occurrence picked
    // up lies 14 days after the series' start and is dropped 2 days later, 16 - 14 moves the start
    // by 2 days. The offset is 0 for a playlist.
    const QDateTime t = m_hoverTime.addDays(-m_dragDayOffset);
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute()), Qt::UTC);
}

Archive::ObjectPtr<Vesk::Schedule> AbstractScheduleView::storedSchedule(qint32 id)
{
    // Gives a null pointer for a negative id or a missing array; callers test it before they read
    // the schedule.
    if (id < 0 || !Archive::findArray(Vesk::ShowArray::Schedule, 0))
        return {};
    return Archive::findObject(Vesk::ShowArray::Schedule, Archive::ObjectId(id), 0);
}

void AbstractScheduleView::previewMove(AbstractOperation<Vesk::Schedule> &op)
{
    if (!m_draggedCopy || !m_model)
        return;
    if (!op.canApply(m_draggedCopy.get()))
        return;
    // The move is applied just around the model's call and taken back at once, so that the next
    // mouse move and the drop start from the schedule as it was picked up and moves do not add up.
    op.apply(m_draggedCopy.get());
    m_model->setPreviewSchedule(m_draggedCopy);
    op.unapply(m_draggedCopy.get());
}

void AbstractScheduleView::resetDragState()
{
    // Runs at the end of a drop and again when the drag's exec returns. A drag let go elsewhere
    // gets just the second call, so both are needed, and a repeat changes nothing more.
    clearDraggedItem();
    if (m_model)
        m_model->clearPreview();
    m_draggedCopy = {};
    m_dragKind = 0;
    m_dragDayOffset = 0;
    m_pressPosition = QPoint();
    m_targetId = -1;
    m_showIndicator = false;
    update();
}

int AbstractScheduleView::dragKindOf(const QMimeData *mime)
{
    if (!mime)
        return 0;
    // Answers 1 for a playlist, 2 for a schedule and 0 for anything else. The payload must carry
    // the current generation, so data from another one counts as nothing.
    const QUuid generation = LocationServices::instance()->clipboardGeneration();
    const QString playlistType = QString::fromLatin1(PlaylistArchiveModel::MimeType);
    if (mime->hasFormat(playlistType) && ScheduleDragData::playlistId(mime->data(playlistType), generation) >= 0)
        return 1;
    const QString scheduleType = QString::fromLatin1(ScheduleDragData::ScheduleMimeType);
    if (mime->hasFormat(scheduleType)
        && ScheduleDragData::isCurrentSchedulePayload(mime->data(scheduleType), generation))
        return 2;
    return 0;
}

bool AbstractScheduleView::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate) {
        // Posted instead of setting m_swallowRelease here, since a press handled in the meantime
        // clears that flag. If the window was activated without a click, the next press clears it.
        QCoreApplication::postEvent(this, new QEvent(QEvent::Type(activationEventType())));
    } else if (event->type() == activationEventType()) {
        // The click that activated the window must not create anything.
        m_swallowRelease = true;
        return true;
    }
    return QWidget::event(event);
}

void AbstractScheduleView::mousePressEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    if (event->button() == Qt::LeftButton)
        m_pressPosition = event->pos();
    else
        m_pressPosition = QPoint();
    m_swallowRelease = false;
}

void AbstractScheduleView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_readOnly)
        return;
    // Returns before creating anything, and uses the flag up so that the following click works as
    // usual.
    if (m_swallowRelease) {
        m_swallowRelease = false;
        return;
    }
    if (event->button() == Qt::LeftButton && preference(CreateOnClickPreference, 0).toInt() == 0)
        createScheduleAt(event->pos());
    m_pressPosition = QPoint();
}

void AbstractScheduleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (m_readOnly || !m_model)
        return;
    const QDateTime t = timeAt(event->pos());
    if (!t.isValid())
        return;
    const ItemPos item = itemAt(event->pos(), t);
    // A double click on an item opens it whatever the preference says; the preference decides
    // about free places alone.
    if (item != noItem()) {
        if (m_host)
            m_host->editSchedule(qint32(item->scheduleId));
    } else if (preference(CreateOnClickPreference, 0).toInt() == 1) {
        createScheduleAt(event->pos());
    }
}

void AbstractScheduleView::beginScheduleDrag(const Item &item, const QPoint &press)
{
    const Archive::ObjectPtr<Vesk::Schedule> schedule = storedSchedule(qint32(item.scheduleId));
    // If the schedule is gone, m_dragKind stays 0, and mouseMoveEvent then starts no drag.
    if (!schedule)
        return;
    m_dragKind = 2;
    // Days from the series' start to this occurrence, which dropTime takes off again. A single
    // schedule has no offset.
    m_dragDayOffset = item.isRecurringInstance ? qint32(schedule->startDate().daysTo(item.start.date())) : 0;
    m_draggedCopy = Archive::ObjectPtr<Vesk::Schedule>(schedule->clone());
    // Without an id the copy cannot be taken for the stored schedule; m_targetId remembers which
    // one is dragged.
    m_draggedCopy->setObjectId(Archive::NoObject);
    setDraggedItem(press, item);
    m_targetId = qint32(item.scheduleId);
}

void AbstractScheduleView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_readOnly && m_dragKind == 0 && !m_pressPosition.isNull() && m_model
        && (event->pos() - m_pressPosition).manhattanLength() > QApplication::startDragDistance()) {
        // The item is sought where the button went down, because the pointer has since travelled
        // the drag distance and may be over another one.
        const QDateTime t = timeAt(m_pressPosition);
        const ItemPos item = t.isValid() ? itemAt(m_pressPosition, t) : noItem();
        if (item != noItem()) {
            beginScheduleDrag(*item, m_pressPosition);
            if (m_dragKind == 2) {
                auto *drag = new QDrag(this);
                auto *mime = new QMimeData;
                // The payload carries the generation and not the schedule, so the drag can be
                // understood just by the view that holds m_draggedCopy.
                mime->setData(QString::fromLatin1(ScheduleDragData::ScheduleMimeType),
                              ScheduleDragData::schedulePayload(LocationServices::instance()->clipboardGeneration()));
                drag->setMimeData(mime);
                // exec returns when the drag ends. This view's drag and drop handlers run inside
                // it, so the state set by beginScheduleDrag has to stand until then.
                drag->exec(Qt::MoveAction);
                drag->deleteLater();
                resetDragState();
            }
        }
    }
    if (m_showIndicator) {
        updateIndicator(event->pos());
        update();
    }
}

void AbstractScheduleView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_C) {
        // No repaint is asked for here: the indicator appears with the next mouse move, which
        // updates its point while this flag is set.
        m_showIndicator = true;
        return;
    }
    // Arrow keys on the keypad carry KeypadModifier and count as plain. Keys with other modifiers
    // pass on to the Alt steps and to Paste.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (handleFocusKey(event))
            return;
    }
    if (handleStepKey(event))
        return;
    if (event->matches(QKeySequence::Paste)) {
        // On an occurrence Paste replaces its playlist; on a free slot it creates a schedule
        // there.
        if (const Item *focused = focusedItem())
            pastePlaylist(*focused);
        else
            pastePlaylist(focusSlot());
        return;
    }
    // The Menu key comes as a context menu event from the platform; Shift+F10 does not.
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        // The point is just a fallback: the Keyboard reason makes contextMenuEvent look for the
        // focused place instead.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, rect().center(), mapToGlobal(rect().center()));
        contextMenuEvent(&menu);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AbstractScheduleView::keyReleaseEvent(QKeyEvent *event)
{
    // A held key sends releases between its repeats; taking those as real would make the indicator
    // flicker.
    if (event->key() == Qt::Key_C && !event->isAutoRepeat()) {
        m_showIndicator = false;
        updateIndicator(QPoint());
        update();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

QList<AbstractScheduleView::MenuEntry> AbstractScheduleView::itemMenu(const Item &item)
{
    if (m_readOnly)
        return {};
    // The actions capture plain values instead of the item, which may be gone when one of them
    // runs.
    const qint32 s = qint32(item.scheduleId);
    QList<MenuEntry> entries;
    entries.append({tr("Edit..."), [this, s] {
                        if (m_host)
                            m_host->editSchedule(s);
                    }});
    entries.append({tr("Duplicate... (%1 Drag)").arg(QKeySequence(Qt::CTRL).toString(QKeySequence::NativeText)),
                    [this, s] {
                        if (m_host)
                            m_host->duplicateSchedule(s);
                    }});
    entries.append({tr("Delete schedule event"), [s] { push(new DeleteScheduleCommand(s)); }});
    if (item.isRecurringInstance) {
        const QDateTime start = item.start;
        const qint32 duration = item.duration;
        const qint32 playlist = item.playlistId;
        entries.append({tr("Separate this instance"), [start, duration, playlist, s] {
                            // Excludes the date from the series and creates a single schedule with
                            // the same start, length and playlist, as one undo step. The exception
                            // and the creation are children of the compound, so they go with it
                            // when it is deleted; once pushed, the stack owns it.
                            auto *compound = new CompoundCommand(tr("Separate schedule instance"));
                            new ArchiveOperationCommand<Vesk::Schedule>(
                                s, new ChangeScheduleExceptionOp(start.date(), true), compound);
                            new CreateScheduleCommand(start, duration, playlist, compound);
                            if (compound->canExecute())
                                UndoController::instance()->stack()->push(compound);
                            else
                                delete compound;
                        },
                        true});
        // Adds an exception for the date and leaves the rest of the series alone, unlike the entry
        // above that deletes the schedule.
        entries.append({tr("Delete this instance"), [start, s] {
                            push(new ArchiveOperationCommand<Vesk::Schedule>(
                                s, new ChangeScheduleExceptionOp(start.date(), true)));
                        }});
    }
    if (clipboardPlaylist() >= 0) {
        MenuEntry paste{pastePlaylistText(), [this, item] { pastePlaylist(item); }, true};
        paste.keys = QKeySequence(QKeySequence::Paste);
        entries.append(paste);
    }
    // The keyboard's way of a drag: the occurrence is copied now, the model changes under it.
    for (const bool copy : {false, true}) {
        // Offers the four arrow steps twice: as moves with Alt and as copies with Alt+Shift, the
        // same keys handleStepKey takes.
        for (const ScheduleStep &step : scheduleSteps(showsTimes())) {
            MenuEntry entry{stepText(step, copy), [this, item, step, copy] { stepSchedule(item, step.days, step.seconds, copy); }};
            entry.submenu = copy ? tr("Copy") : tr("Move");
            entry.keys = QKeySequence(int(step.key) | Qt::ALT | (copy ? int(Qt::SHIFT) : 0));
            entries.append(entry);
        }
    }
    return entries;
}

bool AbstractScheduleView::handleStepKey(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::AltModifier && modifiers != (Qt::AltModifier | Qt::ShiftModifier))
        return false;
    for (const ScheduleStep &step : scheduleSteps(showsTimes())) {
        if (step.key != event->key())
            continue;
        const Item *focused = focusedItem();
        if (focused && !m_readOnly) {
            // A copy, because the pushed command may change the model and leave the focused
            // pointer dangling while stepSchedule still reads the item.
            const Item item = *focused;
            stepSchedule(item, step.days, step.seconds, modifiers & Qt::ShiftModifier);
        }
        // A step key is used up even when read only or without a focused occurrence, so it does
        // not reach the paste and default handling.
        return true;
    }
    return false;
}

void AbstractScheduleView::stepSchedule(const Item &item, int days, qint64 seconds, bool copy)
{
    if (m_readOnly || !m_model)
        return;
    const Archive::ObjectPtr<Vesk::Schedule> schedule = storedSchedule(qint32(item.scheduleId));
    if (!schedule)
        return;
    // As the drop time of the occurrence's drag: a series moves by what its occurrence moved.
    const qint64 offset = item.isRecurringInstance ? schedule->startDate().daysTo(item.start.date()) : 0;
    // For a series that starts on the 1st and an occurrence on the 15th the offset is 14. One day
    // later is the 16th, less 14 the 2nd, so the whole series moves by one day.
    const QDateTime moved = item.start.addDays(days).addSecs(seconds).addDays(-offset);
    const QDateTime t(moved.date(), QTime(moved.time().hour(), moved.time().minute()), Qt::UTC);
    if (!t.isValid())
        return;
    qint32 id = qint32(item.scheduleId);
    if (copy) {
        // A copy is the whole schedule, recurrence included, moved before it is added; the stored
        // one stays as it is.
        Archive::ObjectPtr<Vesk::Schedule> clone(schedule->clone());
        clone->setObjectId(Archive::NoObject);
        MoveScheduleOp op(t, true);
        if (!op.canApply(clone.get()))
            return;
        op.apply(clone.get());
        auto *command = new AddScheduleCommand(clone);
        if (!push(command))
            return;
        // Read after a successful push, so that the search below looks for the new schedule and
        // not for its source.
        id = command->scheduleId();
    } else if (!push(new ArchiveOperationCommand<Vesk::Schedule>(id, new MoveScheduleOp(t, true)))) {
        return;
    }
    // The keyboard goes with the occurrence to its new place, the page too.
    const QDateTime landed = t.addDays(offset);
    QDate date = landed.date();
    const QDateTime begin = dayBegin(date);
    // With a day that begins at 06:00, an occurrence that landed on the 16th at 02:00 stands in
    // the column of the 15th.
    if (begin.isValid() && landed < begin)
        date = date.addDays(-1);
    showDay(date);
    // Fetched after showDay, which may have moved the page, as items outside the page are not
    // listed.
    const QList<const Item *> onDay = itemsOn(date);
    int found = -1;
    // Takes the schedule's occurrence with the exact start, or else its first one of that day.
    // With none found the index stays -1 and the focus rests on the day or the slot.
    for (int n = 0; n < onDay.size(); ++n)
        if (qint64(onDay[n]->scheduleId) == qint64(id) && (found < 0 || onDay[n]->start == landed))
            found = n;
    m_focusDate = date;
    m_focusOccurrence = found;
    // Rounds down to the slot: with quarter hours 10:37 becomes 10:30.
    m_focusTime = QTime(landed.time().hour(), landed.time().minute() - landed.time().minute() % int(SlotSeconds / 60));
    focusMoved();
}

QString AbstractScheduleView::pastePlaylistText()
{
    return tr("Paste playlist");
}

qint32 AbstractScheduleView::clipboardPlaylist()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const QString playlistType = QString::fromLatin1(PlaylistArchiveModel::MimeType);
    if (!mime || !mime->hasFormat(playlistType))
        return -1;
    // A playlist deleted since it was copied gives -1 as well, so callers need to test just for a
    // negative id.
    const qint32 playlist =
        ScheduleDragData::playlistId(mime->data(playlistType), LocationServices::instance()->clipboardGeneration());
    return playlistExists(playlist) ? playlist : -1;
}

bool AbstractScheduleView::pastePlaylist(const Item &item)
{
    const qint32 playlist = clipboardPlaylist();
    if (m_readOnly || !m_model || playlist < 0)
        return false;
    return push(new SetSchedulePlaylistCommand(qint32(item.scheduleId), playlist));
}

bool AbstractScheduleView::pastePlaylist(const QDateTime &slot)
{
    const qint32 playlist = clipboardPlaylist();
    if (m_readOnly || !m_model || playlist < 0 || !slot.isValid())
        return false;
    // To the minute, as a drop's time.
    const QDateTime t(slot.date(), QTime(slot.time().hour(), slot.time().minute()), Qt::UTC);
    return push(new CreateScheduleCommand(t, NewScheduleSeconds, playlist));
}

void AbstractScheduleView::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly || !m_model)
        return;
    // The Menu key and Shift+F10 open the menu of the keyboard's place, not of the pointer's.
    QPoint pos = event->pos();
    // Two pixels inside its corner the point still belongs to the item. If the focused place has
    // no area on this page, the event's own point is kept.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const Item *focused = focusedItem();
        const QRect place = focused ? itemArea(*focused) : dayArea(m_focusDate);
        if (!place.isEmpty())
            pos = focused ? place.topLeft() + QPoint(2, 2) : place.center();
    }
    QDateTime t = timeAt(pos);
    // The slot's own time is used, since the centre of a day's area need not stand for the time
    // the keyboard is at.
    if (event->reason() == QContextMenuEvent::Keyboard && !focusedItem() && m_focusDate.isValid())
        t = focusSlot();
    if (!t.isValid())
        return;
    QMenu menu(this);
    QHash<QString, QMenu *> submenus;
    menu.addAction(tr("Create schedule event (%1)").arg(QLocale().toString(t.time(), QStringLiteral("hh:mm"))), this,
                   [this, t] {
                       if (m_host)
                           m_host->createSchedule(t, NewScheduleSeconds, false);
                   });
    // The focused item is taken directly; a hit test at its corner could find another one that
    // overlaps it.
    const Item *keyed = event->reason() == QContextMenuEvent::Keyboard ? focusedItem() : nullptr;
    const ItemPos found = keyed ? noItem() : itemAt(pos, t);
    if (!keyed && found == noItem() && clipboardPlaylist() >= 0) {
        QAction *paste = menu.addAction(pastePlaylistText(), this, [this, t] { pastePlaylist(t); });
        paste->setText(pastePlaylistText() + QLatin1Char('\t')
                       + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText));
    }
    if (keyed || found != noItem()) {
        // Copied because the menu runs an event loop of its own, during which the model may
        // change.
        const Item item = keyed ? *keyed : *found;
        const QList<MenuEntry> entries = itemMenu(item);
        for (int n = 0; n < entries.size(); ++n) {
            QMenu *into = &menu;
            if (!entries[n].submenu.isEmpty()) {
                // A reference into the hash: the first entry of a submenu creates it and stores
                // the pointer, and later entries with the same name find it there.
                QMenu *&sub = submenus[entries[n].submenu];
                if (!sub) {
                    menu.addSeparator();
                    sub = menu.addMenu(entries[n].submenu);
                }
                into = sub;
            }
            if (entries[n].separatorBefore)
                into->addSeparator();
            QAction *action = into->addAction(entries[n].text, this, entries[n].run);
            // Shown, not bound: the view takes the keys itself.
            if (!entries[n].keys.isEmpty())
                action->setText(entries[n].text + QLatin1Char('\t') + entries[n].keys.toString(QKeySequence::NativeText));
        }
    }
    menu.exec(mapToGlobal(pos));
}

QList<const AbstractScheduleView::Item *> AbstractScheduleView::shownItems() const
{
    // Leaves out previews and items without an area on this page. The pointers lead into the model
    // and hold until its items change; announceFocus counts on this order.
    QList<const Item *> shown;
    if (!m_model)
        return shown;
    for (const Item &item : *m_model)
        if (!item.isPreview() && !itemArea(item).isEmpty())
            shown.append(&item);
    return shown;
}

QRect AbstractScheduleView::itemArea(const Item &item)
{
    // The smallest rectangle around the item's parts, so for an item over several days it may
    // cover ground that is not the item's. It is empty when the item is not laid out.
    QRect area = item.dayIndex >= 0 && item.rect.isValid() ? item.rect : QRect();
    for (const QRect &part : item.dayRects)
        area |= part;
    return area;
}

QString AbstractScheduleView::describeItem(const Item &item)
{
    const QLocale locale;
    const QString name = item.playlistName();
    return tr("%1, %2, %3 to %4")
        .arg(name.isEmpty() ? tr("No playlist") : name, LocalDates::date(item.start.date(), locale),
             locale.toString(item.start.time(), QStringLiteral("hh:mm")),
             locale.toString(item.end().time(), QStringLiteral("hh:mm")));
}

void AbstractScheduleView::openItem(const Item &item)
{
    if (m_host && !m_readOnly)
        m_host->editSchedule(qint32(item.scheduleId));
}

QList<const AbstractScheduleView::Item *> AbstractScheduleView::itemsOn(const QDate &date) const
{
    // A view of times holds a day from its day start: an occurrence at 02:00 is the day before's.
    const QDateTime begin = dayBegin(date);
    QList<const Item *> found;
    for (const Item *item : shownItems())
        if (begin.isValid() ? !(item->start < begin) && item->start < begin.addDays(1) : item->start.date() == date)
            found.append(item);
    return found;
}

QDateTime AbstractScheduleView::dayBegin(const QDate &) const
{
    // An invalid time tells itemsOn, focusSlot and stepSchedule that days are plain dates; a view
    // with a day start overrides this.
    return QDateTime();
}

QRect AbstractScheduleView::timeArea(const QDateTime &, qint64) const
{
    return QRect();
}

QDateTime AbstractScheduleView::focusSlot() const
{
    const QDateTime begin = dayBegin(m_focusDate);
    // A view without day starts has no focused time, so noon stands in for new schedules and
    // pastes.
    if (!begin.isValid())
        return m_focusDate.isValid() ? QDateTime(m_focusDate, QTime(12, 0), Qt::UTC) : QDateTime();
    // Counts from the day's start, past midnight too: with a start at 06:00 and a focus time of
    // 02:00, -14400 + 86400 = 72000 seconds, or 20 hours, which is 02:00 of the next date. The
    // remainder is then cut off to the slot's beginning.
    const qint64 offset = (qint64(begin.time().secsTo(m_focusTime)) + 86400) % 86400;
    return begin.addSecs(offset - offset % SlotSeconds);
}

QString AbstractScheduleView::describeSlot() const
{
    const QLocale locale;
    const QDateTime slot = focusSlot();
    return tr("%1, %2").arg(LocalDates::date(slot.date(), locale), locale.toString(slot.time(), QStringLiteral("hh:mm")));
}

QRect AbstractScheduleView::focusArea() const
{
    if (const Item *focused = focusedItem())
        return itemArea(*focused);
    return showsTimes() ? timeArea(focusSlot(), SlotSeconds) : dayArea(m_focusDate);
}

void AbstractScheduleView::createAtFocus()
{
    if (m_host && !m_readOnly && m_focusDate.isValid())
        m_host->createSchedule(focusSlot(), NewScheduleSeconds, false);
}

const AbstractScheduleView::Item *AbstractScheduleView::focusedItem() const
{
    const QList<const Item *> onDay = itemsOn(m_focusDate);
    // The index is checked against the current items, so when the focused occurrence disappears
    // from the end of the list the focus falls back to the day or slot.
    return m_focusOccurrence >= 0 && m_focusOccurrence < onDay.size() ? onDay[m_focusOccurrence] : nullptr;
}

void AbstractScheduleView::focusOn(const Item &item)
{
    // A view of times may hold an early occurrence in the day before.
    for (const QDate &date : {item.start.date(), item.start.date().addDays(-1)}) {
        const QList<const Item *> onDay = itemsOn(date);
        for (int index = 0; index < onDay.size(); ++index) {
            if (onDay[index]->scheduleId == item.scheduleId && onDay[index]->start == item.start) {
                // Done before moveFocus, because focusInEvent may put the focus date on today;
                // moveFocus then has the last word.
                setFocus(Qt::OtherFocusReason);
                moveFocus(date, index);
                return;
            }
        }
    }
}

QList<QDate> AbstractScheduleView::shownDays() const
{
    QList<QDate> days;
    if (showsTimes() || !m_date.isValid())
        return days;
    // A grid starts at most a week before its date and shows at most six weeks.
    for (QDate date = m_date.addDays(-7); date < m_date.addDays(49); date = date.addDays(1)) {
        if (!dayArea(date).isEmpty())
            days.append(date);
    }
    return days;
}

void AbstractScheduleView::focusOnDay(const QDate &date)
{
    if (dayArea(date).isEmpty())
        return;
    setFocus(Qt::OtherFocusReason);
    moveFocus(date, -1);
}

void AbstractScheduleView::showDay(const QDate &date)
{
    if (!date.isValid() || !dayArea(date).isEmpty())
        return;
    // Tries a small step towards the date first, so that going one day past the edge shifts the
    // page by a day. The page is opened on the date itself when that was not enough.
    stepDay(date > m_focusDate);
    if (dayArea(date).isEmpty())
        setDate(date);
}

void AbstractScheduleView::moveFocus(const QDate &date, int occurrence)
{
    if (!date.isValid())
        return;
    // Off the page: the page follows the keyboard.
    showDay(date);
    m_focusDate = date;
    // Capped at the day's last occurrence, so Down stays there. On an empty day the cap is 0 - 1 =
    // -1, which means the day itself.
    m_focusOccurrence = std::min(occurrence, int(itemsOn(date).size()) - 1);
    focusMoved();
}

void AbstractScheduleView::focusMoved(bool reveal)
{
    update();
    if (reveal)
        revealFocus();
    announceFocus();
}

void AbstractScheduleView::announceFocus()
{
    if (!QAccessible::isActive())
        return;
    // The reader is told which child has the keyboard now, and a quarter hour's new name.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(this);
    const QList<const Item *> shown = shownItems();
    const QList<QDate> days = shownDays();
    // Counts on the accessible interface listing the shown items last but for the slot, or the
    // days, that follow them. With 10 children, 3 items and 5 days, the parts are 8, the first
    // item is child 2 and the second day is 2 + 3 + 1 = 6.
    const int parts = int(shown.size()) + (showsTimes() ? 1 : int(days.size()));
    int child = -1;
    if (iface) {
        const int first = iface->childCount() - parts;
        if (const Item *focused = focusedItem())
            child = first + int(shown.indexOf(focused));
        else if (showsTimes())
            child = first + int(shown.size());
        else if (days.contains(m_focusDate))
            child = first + int(shown.size()) + int(days.indexOf(m_focusDate));
    }
    // Sent before the focus event, so that the name has been announced as changed when the focus
    // is reported.
    if (child >= 0 && !focusedItem()) {
        QAccessibleEvent named(this, QAccessible::NameChanged);
        named.setChild(child);
        QAccessible::updateAccessibility(&named);
    }
    QAccessibleEvent focus(this, QAccessible::Focus);
    if (child >= 0)
        focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

void AbstractScheduleView::revealFocus()
{
    // The seven-day view scrolls in its header's area, which takes no keys itself.
    auto *area = parentWidget() ? qobject_cast<QScrollArea *>(parentWidget()->parentWidget()) : nullptr;
    const QRect mark = focusArea();
    if (!area || area->widget() != this || mark.isEmpty())
        return;
    // The margin holds half the mark plus a line of text around its centre, but at most half the
    // viewport: a mark of 40 with a font height of 16 asks for 36, and a viewport 50 high limits
    // that to 25.
    const int margin = std::min(mark.height() / 2 + fontMetrics().height(), area->viewport()->height() / 2);
    area->ensureVisible(mark.center().x(), mark.center().y(), 0, margin);
}

void AbstractScheduleView::stepFocusTime(bool later)
{
    struct Stop
    {
        QDateTime start;
        int occurrence;
    };
    const QDateTime begin = dayBegin(m_focusDate);
    const QList<const Item *> onDay = itemsOn(m_focusDate);
    const QList<const Item *> shown = shownItems();
    QList<Stop> stops;
    for (int n = 0; n < onDay.size(); ++n)
        stops.append({onDay[n]->start, n});
    // The quarter hours that no occurrence takes, from the day's start to the next day's.
    for (qint64 from = 0; from < 86400; from += SlotSeconds) {
        const QDateTime start = begin.addSecs(from);
        const QDateTime end = start.addSecs(SlotSeconds);
        // Tested against the whole page's items, so one that began the day before still takes its
        // quarter hours here. Touching ends do not overlap: an item from 10:00 to 11:00 leaves
        // 09:45 and 11:00 free.
        if (std::none_of(shown.begin(), shown.end(),
                         [&](const Item *item) { return item->start < end && start < item->end(); }))
            stops.append({start, -1});
    }
    // Stable, so occurrences with the same start keep their order of the day and can be stepped
    // through one by one.
    std::stable_sort(stops.begin(), stops.end(), [](const Stop &a, const Stop &b) { return a.start < b.start; });
    const Item *focused = focusedItem();
    const QDateTime now = focused ? focused->start : focusSlot();
    int at = -1;
    // An occurrence is recognised by its index and a free slot by its start, as several
    // occurrences may start together.
    for (int n = 0; n < stops.size() && at < 0; ++n)
        if (focused ? stops[n].occurrence == m_focusOccurrence : stops[n].occurrence < 0 && stops[n].start == now)
            at = n;
    int next = -1;
    if (at >= 0) {
        // May run off either end; the range test below then leaves the focus where it is, and the
        // day does not change.
        next = at + (later ? 1 : -1);
    } else {
        // A quarter hour that an occurrence came to take since: the nearest stop that way.
        for (int n = 0; n < stops.size(); ++n)
            if (later ? now < stops[n].start && next < 0 : stops[n].start < now)
                next = n;
    }
    if (next < 0 || next >= stops.size())
        return;
    m_focusOccurrence = stops[next].occurrence;
    const QTime time = stops[next].start.time();
    m_focusTime = QTime(time.hour(), time.minute() - time.minute() % int(SlotSeconds / 60));
    focusMoved();
}

bool AbstractScheduleView::handleFocusKey(QKeyEvent *event)
{
    // With no focus date yet, or one off the page, the keyboard starts from today if the page
    // shows it and else from the page's own date.
    if (!m_focusDate.isValid() || dayArea(m_focusDate).isEmpty())
        m_focusDate = dayArea(QDate::currentDate()).isEmpty() ? m_date : QDate::currentDate();
    const Item *focused = focusedItem();
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        moveFocus(m_focusDate.addDays(event->key() == Qt::Key_Right ? 1 : -1), -1);
        return true;
    case Qt::Key_Up:
        // Without times Up and Down walk through the day's occurrences. Up from the first gives
        // -1, the day itself, and from there it does nothing.
        if (showsTimes())
            stepFocusTime(false);
        else if (m_focusOccurrence >= 0)
            moveFocus(m_focusDate, m_focusOccurrence - 1);
        return true;
    case Qt::Key_Down:
        if (showsTimes())
            stepFocusTime(true);
        else
            moveFocus(m_focusDate, m_focusOccurrence + 1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Insert:
        if (m_readOnly)
            return true;
        // Insert creates even when an occurrence has the focus, while Return opens that one and
        // creates on a free place.
        if (focused && event->key() != Qt::Key_Insert)
            openItem(*focused);
        else
            createAtFocus();
        return true;
    case Qt::Key_Delete:
        // As the menu's "Delete schedule event".
        if (focused && !m_readOnly)
            push(new DeleteScheduleCommand(qint32(focused->scheduleId)));
        return true;
    default:
        return false;
    }
}

void AbstractScheduleView::paintFocusMark(QPainter &painter)
{
    if (!hasFocus())
        return;
    const bool slot = !focusedItem() && showsTimes();
    QRect mark = focusArea();
    // A quarter hour is a few pixels high: the mark is as tall as the start time it shows.
    const int label = painter.fontMetrics().height() + 4;
    // Drawing may thus reach below the slot; the slot itself and its times stay as they are.
    if (slot && !mark.isEmpty() && mark.height() < label)
        mark.setHeight(label);
    // A focus place that is not on the page puts the mark around the whole view, so the focus is
    // still visible.
    if (mark.isEmpty())
        mark = rect();
    QPen pen(palette().color(QPalette::Highlight).darker(150), 2);
    pen.setStyle(Qt::DashLine);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(slot ? QBrush(QColor(253, 253, 253)) : QBrush(Qt::NoBrush));
    // Drawn inside the area, because the pen is 2 wide and would otherwise spill over the edge.
    painter.drawRect(mark.adjusted(1, 1, -2, -2));
    if (slot) {
        painter.setPen(m_dark);
        painter.drawText(mark.adjusted(4, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QLocale().toString(focusSlot().time(), QStringLiteral("hh:mm")));
    }
    painter.restore();
}

void AbstractScheduleView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    if (!m_focusDate.isValid() || dayArea(m_focusDate).isEmpty())
        m_focusDate = dayArea(QDate::currentDate()).isEmpty() ? m_date : QDate::currentDate();
    // Not scrolled to: a click that focuses the view keeps what the pointer aimed at in place.
    update();
    // Qt tells a reader of the calendar itself after this handler: the focused part is told
    // after that, or the last word a reader has is "Calendar" and not where the keyboard is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued, so the focus may have moved on by the time it runs.
            if (hasFocus())
                announceFocus();
        },
        Qt::QueuedConnection);
}

void AbstractScheduleView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void AbstractScheduleView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    const int kind = dragKindOf(event->mimeData());
    // A schedule drag only means something to the view that started it.
    if (kind == 0 || (kind == 2 && !m_draggedCopy)) {
        event->ignore();
        return;
    }
    m_dragKind = kind;
    m_showIndicator = true;
    updateIndicator(event->pos());
    event->accept();
}

void AbstractScheduleView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_readOnly)
        return;
    updateIndicator(event->pos());
    if (m_hoverTime.isValid()) {
        m_showIndicator = true;
        if (m_dragKind == 1) {
            const ItemPos item = itemAt(event->pos(), m_hoverTime);
            // Over a free place a drop will create a schedule, so the time indicator stays; over
            // an item it will replace the playlist, so the item is marked and the indicator
            // hidden.
            if (item == noItem()) {
                m_targetId = -1;
            } else {
                m_targetId = qint32(item->scheduleId);
                m_showIndicator = false;
            }
        } else if (m_dragKind == 2) {
            // Built anew from the current hover time on each move and tried on the private copy,
            // so nothing stored changes before the drop.
            MoveScheduleOp op(dropTime(), true);
            previewMove(op);
        }
        event->accept();
    } else {
        m_showIndicator = false;
        event->ignore();
        // A schedule drag keeps m_targetId, as it names the schedule being dragged, which
        // dropEvent needs if the pointer comes back.
        if (m_dragKind == 1)
            m_targetId = -1;
        if (m_model)
            m_model->clearPreview();
    }
    update();
}

void AbstractScheduleView::dragLeaveEvent(QDragLeaveEvent *)
{
    m_showIndicator = false;
    // A schedule drag keeps its kind, target and copy, since it may enter again; mouseMoveEvent
    // clears them when exec returns.
    if (m_dragKind == 1) {
        m_dragKind = 0;
        m_targetId = -1;
    }
    if (m_model)
        m_model->clearPreview();
    update();
}

void AbstractScheduleView::dropEvent(QDropEvent *event)
{
    if (m_readOnly || !m_model) {
        event->ignore();
        return;
    }
    const QMimeData *mime = event->mimeData();
    const QString playlistType = QString::fromLatin1(PlaylistArchiveModel::MimeType);
    if (mime && mime->hasFormat(playlistType)) {
        const qint32 playlist =
            ScheduleDragData::playlistId(mime->data(playlistType), LocationServices::instance()->clipboardGeneration());
        if (playlist < 0 || !playlistExists(playlist)) {
            event->ignore();
            resetDragState();
            return;
        }
        // The hover time is the one from the last updateIndicator call, so the item hit here is
        // judged as it was in dragMoveEvent.
        const ItemPos item = itemAt(event->pos(), m_hoverTime);
        if (item == noItem()) {
            const QDateTime t = dropTime();
            if (t.isValid())
                push(new CreateScheduleCommand(t, NewScheduleSeconds, playlist));
        } else {
            push(new SetSchedulePlaylistCommand(qint32(item->scheduleId), playlist));
        }
        event->accept();
    } else if (m_targetId != -1 && m_draggedCopy && dragKindOf(mime) == 2) {
        const QDateTime t = dropTime();
        // The schedule may have gone in another window while it was dragged.
        if (t.isValid() && storedSchedule(m_targetId)) {
            // With Ctrl held the moved copy is added as a schedule of its own; without it the
            // stored one is moved by id. The move is not taken back from m_draggedCopy, because
            // resetDragState lets go of it below.
            if (event->keyboardModifiers() & Qt::ControlModifier) {
                MoveScheduleOp op(t, true);
                if (op.canApply(m_draggedCopy.get())) {
                    op.apply(m_draggedCopy.get());
                    Archive::ObjectPtr<Vesk::Schedule> copy(m_draggedCopy->clone());
                    copy->setObjectId(Archive::NoObject);
                    push(new AddScheduleCommand(copy));
                }
            } else {
                push(new ArchiveOperationCommand<Vesk::Schedule>(m_targetId, new MoveScheduleOp(t, true)));
            }
        }
        event->accept();
    } else {
        event->ignore();
    }
    resetDragState();
}
