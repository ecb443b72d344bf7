#pragma once

#include "schedules/scheduleeditform.h"

#include "commands/dialogundocontroller.h"

#include "gui_kit/translatablewidget.h"
#include "model/schedule.h"

#include "archive/objectptr.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class AstroTimeEdit;
class DateListWidget;
class DurationWidget;
class QTimeEdit;
class TypedDateTimeEdit;
class TypedTimeEdit;

// Edits one schedule's start, end, recurrence, until date and exception dates, either the
// working copy of an editor dialog (with a DialogUndoController) or a stored schedule.
//
// The form never changes the schedule itself: every field edit becomes one operation or property
// command, placed on the dialog's stack or on the main stack, and the form shows the result when
// it is told of the change (the controller's scheduleChanged, or refresh by the editor around it).
// While refresh fills the fields, their change signals are ignored, so showing a schedule never
// pushes anything. GUI thread only.
class ScheduleEditWidget : public TranslatableWidget<QWidget, Ui::ScheduleEditWidget>
{
    Q_OBJECT

public:
    // The ids of the dialog's new schedule and of none.
    static constexpr qint32 NoSchedule = -1;
    static constexpr qint32 NewSchedule = -8;

    explicit ScheduleEditWidget(QWidget *parent = nullptr);
    ~ScheduleEditWidget() override;

    qint32 scheduleId() const { return m_scheduleId; }
    void setScheduleId(qint32 id);
    DialogUndoController *undoController() const { return m_controller; }
    void setUndoController(DialogUndoController *controller);
    void setReadOnly(bool readOnly);

    // The controller's working copy or the stored schedule; null without one.
    Archive::ConstObjectPtr<Vesk::Schedule> schedule() const;

    // The translated one-line description of a recurrence.
    static QString describeRecurrence(const Vesk::ScheduleRecurrence &recurrence);

    TypedTimeEdit *startTimeEdit() const { return m_startTimeEdit; }
    AstroTimeEdit *startAstroEdit() const { return m_startAstroEdit; }
    TypedDateTimeEdit *endDateTimeEdit() const { return m_endDateTimeEdit; }
    DurationWidget *durationEdit() const { return m_durationEdit; }
    AstroTimeEdit *endAstroEdit() const { return m_endAstroEdit; }
    DateListWidget *exceptionList() const { return m_exceptionList; }

    // Takes any text still being typed in a field, as leaving it would; false when one was
    // refused.
    bool takeTypedText();

Q_SIGNALS:
    // A field is being typed in: its text becomes an edit when typing ends.
    void typingStarted();

public Q_SLOTS:
    void refresh();

protected:
    void retranslate() override;

private:
    enum class Field { StartDate, StartTime, StartAstro, EndDateTime, Duration, AstroEnd, UntilDate };

    void showSchedule(const Vesk::Schedule &schedule);
    void showDefaults();
    void startKindChanged(int index);
    void endKindChanged(int index);
    void recurrenceChanged(const Vesk::ScheduleRecurrence &recurrence);
    void exceptionChanged(const QDate &date, bool added);
    void commit(Field field);
    template <typename V, typename Arg, typename Value>
    void pushProperty(const Value &value, V (*getter)(const Vesk::Schedule *), void (*setter)(Vesk::Schedule *, Arg),
                      const char *text);
    template <typename Operation>
    void place(Operation *operation);
    qint32 currentDurationSecs() const;
    QDateTime shownStart() const;
    void setRepeatingPartsVisible(bool visible);

    // What each side of a choice held when the user switched away from it, so that switching
    // back brings it again; kept while one schedule is edited.
    struct Remembered
    {
        QTime startTime;
        std::optional<Vesk::Schedule::AstroTime> startAstro;
        std::optional<quint32> duration;
        QDateTime fixedEnd;
        std::optional<Vesk::Schedule::AstroTime> endAstro;
        std::map<quint8, Vesk::ScheduleRecurrence> recurrences;
        QDate until;
    };
    void rememberStart(const Vesk::Schedule &schedule);
    void rememberEnd(const Vesk::Schedule &schedule);

    TypedTimeEdit *m_startTimeEdit;
    AstroTimeEdit *m_startAstroEdit;
    TypedDateTimeEdit *m_endDateTimeEdit;
    DurationWidget *m_durationEdit;
    AstroTimeEdit *m_endAstroEdit;
    DateListWidget *m_exceptionList;
    qint32 m_scheduleId = NoSchedule;
    QPointer<DialogUndoController> m_controller;
    bool m_updating = false;
    Remembered m_remembered;
};
