#pragma once

#include "model/schedulerecurrence.h"

#include <QMetaType>
#include <QString>
#include <QWidget>

class FlagCheckboxes;
class QComboBox;
class QLabel;
class QSpinBox;
class ShrinkWrappedStackedWidget;

// Edits how a schedule repeats: the kind, the day interval or day of the month, and the
// weekdays and weeks of the month. Each user edit is reported through editingFinished with the
// new value; setRecurrence reports nothing. The shown page follows setRecurrence only, so the
// owner shows the value it stored.
class RecurrenceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RecurrenceWidget(QWidget *parent = nullptr);

    // The recurrence the controls show.
    Vesk::ScheduleRecurrence recurrence() const;
    void setRecurrence(const Vesk::ScheduleRecurrence &recurrence);

    // The weekdays of a mask (bit 0 Monday) named through the locale, as one list.
    static QString weekdayListText(quint8 weekdayMask);
    // The weeks of the month of the week flags ("first" to "fourth", "last"), as one list.
    static QString weekOfMonthListText(quint8 weekFlags);

Q_SIGNALS:
    void editingFinished(const Vesk::ScheduleRecurrence &recurrence);

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void kindChosen();
    void controlEdited();

    QComboBox *m_kind;
    QSpinBox *m_days;
    QSpinBox *m_monthlyDate;
    FlagCheckboxes *m_weekly;
    FlagCheckboxes *m_monthlyDays;
    FlagCheckboxes *m_monthlyWeeks;
    ShrinkWrappedStackedWidget *m_pages;
    QLabel *m_everyLabel;
    QLabel *m_daysLabel;
    QLabel *m_weeklyLabel;
    QLabel *m_weeksLabel;
    QLabel *m_weekdaysLabel;
    QLabel *m_dayLabel;
    QLabel *m_ofEveryMonthLabel;
    bool m_updating = false;
};

Q_DECLARE_METATYPE(Vesk::ScheduleRecurrence)
