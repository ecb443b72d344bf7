#pragma once

#include "model/schedulerecurrence.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QSpinBox;
class QToolButton;

// Edits how a schedule repeats: the kind, the day interval or day of the month, and the
// weekdays and weeks of the month. Reports each finished user edit once through
// editingFinished; setRecurrence does not.
class RecurrenceWidget : public QWidget
{
    Q_OBJECT

public:
    explicit RecurrenceWidget(QWidget *parent = nullptr);

    Vesk::ScheduleRecurrence recurrence() const;
    void setRecurrence(const Vesk::ScheduleRecurrence &recurrence);

    // The weekdays of a mask (bit 0 Monday) named through the locale, as one list.
    static QString weekdayListText(quint8 weekdayMask);
    // The weeks of the month of the week flags ("first" to "fourth", "last"), as one list.
    static QString weekOfMonthListText(quint8 weekFlags);

Q_SIGNALS:
    void editingFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void updateVisibility();
    void userEdit();

    QComboBox *m_kind;
    QSpinBox *m_number;
    QToolButton *m_weekdays[7];
    QToolButton *m_weeks[5];
};
