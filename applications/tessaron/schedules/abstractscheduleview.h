#pragma once

#include "commands/abstractoperation.h"
#include "model/schedule.h"
#include "schedules/schedulemodel.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>

class Preferences;
class QFontMetrics;
class QMimeData;
class QUndoCommand;
class ArchiveCommand;

// What a calendar view asks of the widget hosting it: the schedule dialog, the title and the
// view mode. ScheduleViewWidget implements it.
class ScheduleViewHost
{
public:
    virtual ~ScheduleViewHost();
    // Opens the schedule dialog for a new schedule.
    virtual void createSchedule(const QDateTime &start, qint32 durationSeconds, bool newPlaylist) = 0;
    virtual void editSchedule(qint32 scheduleId) = 0;
    virtual void duplicateSchedule(qint32 scheduleId) = 0;
    virtual void updateTitle() = 0;
    // 0 the seven-day view, then the four-week grid and the month.
    virtual void setViewMode(int mode) = 0;
    virtual void showDate(const QDate &date) = 0;
};

// The base of the calendar views: the mouse and keyboard, creating a schedule by click, the
// context menu, dragging a schedule to move or copy it, dropping a playlist to schedule or assign
// it, the drop-time indicator, item painting and the range title. Subclasses give the geometry.
// Preference 5 says whether a click (0) or a double-click (1) on empty time creates a schedule,
// starting on the quarter hour. A schedule dropped with Ctrl held adds a copy of its whole
// series; without Ctrl the series moves. Every change goes through a command on the main undo
// stack, one step each. GUI thread only.
class AbstractScheduleView : public QWidget
{
    Q_OBJECT

public:
    using Item = ScheduleModel::Item;
    using ItemPos = ScheduleModel::const_iterator;
    // The step of a click's start, and of the keys through a day's times.
    static constexpr qint64 SlotSeconds = 900;

    explicit AbstractScheduleView(ScheduleViewHost *host, QWidget *parent = nullptr);
    ~AbstractScheduleView() override;

    // Where the views read "Preference/Schedule/..." (ids 4 and 5) and follow their changes; the
    // defaults without one.
    static void setPreferences(Preferences *preferences);
    static Preferences *preferences();
    static QVariant preference(quint32 id, const QVariant &fallback);

    ScheduleModel *model() const { return m_model; }
    void setModel(ScheduleModel *model);
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    int daysShown() const { return m_daysShown; }
    QDate date() const { return m_date; }
    const QDateTime &hoverTime() const { return m_hoverTime; }
    QPoint indicatorPoint() const { return m_indicatorPoint; }
    int dragKind() const { return m_dragKind; }
    int targetId() const { return m_targetId; }

    virtual void setDate(const QDate &date);
    virtual QString title() const;
    virtual void stepPage(bool forward);
    virtual void stepDay(bool forward);
    virtual QDateTime timeAt(const QPoint &point) const = 0;
    virtual ItemPos itemAt(const QPoint &point, const QDateTime &time) const;
    virtual QString itemText(const Item &item, const QFontMetrics &fm, int width, bool twoLines, bool endTime) const;
    virtual void updateIndicator(const QPoint &point);
    virtual void paintItems(QPainter &painter, bool roomy);
    virtual void paintIndicator(QPainter &painter);
    virtual void layoutItems() = 0;
    virtual void setDraggedItem(const QPoint &press, const Item &item);
    virtual void clearDraggedItem();
    virtual void updateModelRange(const QDate &date);

    // The quarter-hour start a click at t creates; invalid for an invalid t.
    static QDateTime roundedStart(const QDateTime &t);
    static QColor penColour(int colourIndex);
    static QColor fillColour(int colourIndex);
    // The pushing rule: on the main stack when it can execute, else deleted. True when pushed.
    static bool push(ArchiveCommand *command);
    // The model's end when the view has no model.
    ItemPos noItem() const;

    // What the context menu offers for an occurrence, in its order; a screen reader's actions.
    // An entry with a submenu title is shown in that submenu, with its keys beside it.
    struct MenuEntry
    {
        QString text;
        std::function<void()> run;
        bool separatorBefore = false;
        QString submenu;
        QKeySequence keys;
    };
    QList<MenuEntry> itemMenu(const Item &item);
    // The occurrences drawn, in time order, and where each is drawn (all its day parts).
    QList<const Item *> shownItems() const;
    static QRect itemArea(const Item &item);
    // "Evening, Tuesday 10 March 2026, 10:00 to 11:00", as a screen reader says an occurrence.
    static QString describeItem(const Item &item);
    // Opens the schedule dialog on the occurrence's schedule, as a double click does.
    void openItem(const Item &item);
    // The keyboard's place: a day, and an occurrence on it or none (the day itself, or in a view
    // of times the empty quarter hour of focusSlot).
    QDate focusDate() const { return m_focusDate; }
    const Item *focusedItem() const;
    // Gives the keyboard to the shown occurrence, as a screen reader's grab of it does.
    void focusOn(const Item &item);
    // The days a view without times shows as cells, in order; none in a view of times.
    QList<QDate> shownDays() const;
    // Gives the keyboard to the shown day itself.
    void focusOnDay(const QDate &date);
    // Where the day is drawn; empty when it is not shown.
    virtual QRect dayArea(const QDate &date) const = 0;
    // Where the day's time begins in a view that shows its times (24 hours from there), else
    // invalid: such a view's keys step through the day a quarter hour at a time.
    virtual QDateTime dayBegin(const QDate &date) const;
    // Where the time from start for seconds is drawn; empty in a view without times.
    virtual QRect timeArea(const QDateTime &start, qint64 seconds) const;
    bool showsTimes() const { return dayBegin(m_date).isValid(); }
    // The start Return gives a new schedule when no occurrence has the keyboard: the focused
    // quarter hour, or noon of the day in a view without times.
    QDateTime focusSlot() const;
    // "Tuesday, 10 March 2026, 09:00": the focused quarter hour as a screen reader says it.
    QString describeSlot() const;
    // Where the keyboard's place is drawn.
    QRect focusArea() const;
    // Opens the schedule dialog for a new schedule at focusSlot, as Return does.
    void createAtFocus();
    // Moves the occurrence's schedule by the days and seconds, or adds a copy so moved, where a
    // drop of its drag there would (with Ctrl for the copy); the keyboard follows it. One undo
    // step; nothing in a read-only view.
    void stepSchedule(const Item &item, int days, qint64 seconds, bool copy);
    // The playlist a copy of a playlist's row put on the clipboard, as its drag carries it: -1 for
    // none, one of another run or one that is gone.
    static qint32 clipboardPlaylist();
    // Paste does what a drop of that playlist there does: the occurrence's schedule gets it, an
    // empty time gets a new schedule of it. One undo step; nothing in a read-only view.
    bool pastePlaylist(const Item &item);
    bool pastePlaylist(const QDateTime &slot);
    static QString pastePlaylistText();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

    void createScheduleAt(const QPoint &point);
    // The hover time moved back by the dragged occurrence's day offset, to the minute.
    QDateTime dropTime() const;
    // Shows op applied to the dragged copy as the model's preview.
    void previewMove(AbstractOperation<Vesk::Schedule> &op);
    void resetDragState();
    // Kind of a drag's data: 1 playlist, 2 schedule of this run, 0 other.
    static int dragKindOf(const QMimeData *mime);
    // The stored schedule, or null.
    static Archive::ObjectPtr<Vesk::Schedule> storedSchedule(qint32 id);
    // Starts dragging a clone of the item's schedule (test hook: the drag itself is modal).
    void beginScheduleDrag(const Item &item, const QPoint &press);
    // The keys: arrows move the focus between days and the day's occurrences; Return opens the
    // occurrence or makes a schedule on the day; Delete deletes the occurrence. True when used.
    bool handleFocusKey(QKeyEvent *event);
    void moveFocus(const QDate &date, int occurrence);
    // Alt with an arrow moves the focused occurrence's schedule a step that way, Shift+Alt adds
    // a copy there: a day sideways, and up or down a quarter hour in a view of times, else a
    // week. True when the key is one of them.
    bool handleStepKey(QKeyEvent *event);
    // Turns the page to the date when it is not shown, as the keyboard does.
    void showDay(const QDate &date);
    // Up or Down through the day's occurrences and empty quarter hours, in time order.
    void stepFocusTime(bool later);
    // Redraws, scrolls to and announces the keyboard's new place.
    void focusMoved(bool reveal = true);
    // Tells a reader which part has the keyboard now, and a quarter hour's or a day's new name.
    void announceFocus();
    void revealFocus();
    void paintFocusMark(QPainter &painter);
    QList<const Item *> itemsOn(const QDate &date) const;

    ScheduleModel *m_model = nullptr;
    bool m_readOnly = false;
    int m_daysShown = 7;
    bool m_wantsOverlapLayout = false;
    bool m_showIndicator = false;
    QColor m_dim{153, 153, 153};
    QColor m_light{230, 230, 230};
    QColor m_dark{77, 77, 77};
    int m_dragKind = 0;
    qint32 m_dragDayOffset = 0;
    QPoint m_indicatorPoint;
    int m_indicatorLength = 0;
    QDateTime m_hoverTime;
    Archive::ObjectPtr<Vesk::Schedule> m_draggedCopy;
    ScheduleViewHost *m_host;
    QPoint m_pressPosition;
    qint32 m_targetId = -1;
    QDate m_date;
    bool m_swallowRelease = false;
    QDate m_focusDate;
    // The focused occurrence among the focus date's, -1 for the day itself.
    int m_focusOccurrence = -1;
    // The clock time of the focused quarter hour, kept from day to day.
    QTime m_focusTime{12, 0};

private:
    QMetaObject::Connection m_itemsChanged;
    QMetaObject::Connection m_minorChange;
};
