#include "schedules/recurrencewidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QToolButton>

using Vesk::ScheduleRecurrence;

namespace {

// The combo box lists the kinds in this order, no repeat first.
constexpr quint8 KindOrder[] = {ScheduleRecurrence::None, ScheduleRecurrence::EveryNDays, ScheduleRecurrence::Weekly,
                                ScheduleRecurrence::MonthlyByWeekday, ScheduleRecurrence::MonthlyOnDay,
                                ScheduleRecurrence::Yearly};

const char *const WeekWords[5] = {QT_TRANSLATE_NOOP("RecurrenceWidget", "first"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "second"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "third"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "fourth"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "last")};

quint8 maskOf(QToolButton *const *buttons, int count)
{
    quint8 mask = 0;
    for (int bit = 0; bit < count; ++bit) {
        if (buttons[bit]->isChecked())
            mask |= quint8(1u << bit);
    }
    return mask;
}

void showMask(QToolButton *const *buttons, int count, quint8 mask)
{
    for (int bit = 0; bit < count; ++bit) {
        const QSignalBlocker blocker(buttons[bit]);
        buttons[bit]->setChecked(mask & (1u << bit));
    }
}

} // namespace

RecurrenceWidget::RecurrenceWidget(QWidget *parent)
    : QWidget(parent), m_kind(new QComboBox(this)), m_number(new QSpinBox(this))
{
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_kind, 0, 0, 1, 7);
    layout->addWidget(m_number, 1, 0, 1, 7);
    for (int day = 0; day < 7; ++day) {
        m_weekdays[day] = new QToolButton(this);
        m_weekdays[day]->setCheckable(true);
        layout->addWidget(m_weekdays[day], 2, day);
        connect(m_weekdays[day], &QToolButton::toggled, this, &RecurrenceWidget::userEdit);
    }
    for (int week = 0; week < 5; ++week) {
        m_weeks[week] = new QToolButton(this);
        m_weeks[week]->setCheckable(true);
        layout->addWidget(m_weeks[week], 3, week);
        connect(m_weeks[week], &QToolButton::toggled, this, &RecurrenceWidget::userEdit);
    }
    for (const quint8 kind : KindOrder)
        m_kind->addItem(QString(), kind);
    m_number->setRange(1, 31);
    retranslate();
    updateVisibility();
    connect(m_kind, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &RecurrenceWidget::userEdit);
    connect(m_number, &QSpinBox::editingFinished, this, &RecurrenceWidget::userEdit);
}

ScheduleRecurrence RecurrenceWidget::recurrence() const
{
    const quint8 weekdays = maskOf(m_weekdays, 7);
    switch (m_kind->currentData().toInt()) {
    case ScheduleRecurrence::EveryNDays:
        return ScheduleRecurrence::everyNDays(quint16(m_number->value()));
    case ScheduleRecurrence::Weekly:
        return ScheduleRecurrence::weekly(weekdays);
    case ScheduleRecurrence::MonthlyByWeekday:
        return ScheduleRecurrence::monthlyByWeekday(weekdays, maskOf(m_weeks, 5));
    case ScheduleRecurrence::MonthlyOnDay:
        return ScheduleRecurrence::monthlyOnDay(quint8(m_number->value()));
    case ScheduleRecurrence::Yearly:
        return ScheduleRecurrence::yearly();
    default:
        return ScheduleRecurrence();
    }
}

void RecurrenceWidget::setRecurrence(const ScheduleRecurrence &recurrence)
{
    {
        const QSignalBlocker kindBlocker(m_kind);
        const QSignalBlocker numberBlocker(m_number);
        const int index = m_kind->findData(int(recurrence.kind));
        m_kind->setCurrentIndex(index < 0 ? 0 : index);
        // The number's range follows the kind.
        updateVisibility();
        if (recurrence.kind == ScheduleRecurrence::EveryNDays)
            m_number->setValue(recurrence.days());
        else if (recurrence.kind == ScheduleRecurrence::MonthlyOnDay)
            m_number->setValue(recurrence.first);
    }
    const bool byWeekday = recurrence.kind == ScheduleRecurrence::Weekly
                           || recurrence.kind == ScheduleRecurrence::MonthlyByWeekday;
    showMask(m_weekdays, 7, byWeekday ? recurrence.first : 0);
    showMask(m_weeks, 5, recurrence.kind == ScheduleRecurrence::MonthlyByWeekday ? recurrence.second : 0);
    updateVisibility();
}

QString RecurrenceWidget::weekdayListText(quint8 weekdayMask)
{
    QStringList days;
    const QLocale locale;
    for (int day = 0; day < 7; ++day) {
        if (weekdayMask & (1u << day))
            days << locale.dayName(day + 1);
    }
    return locale.createSeparatedList(days);
}

QString RecurrenceWidget::weekOfMonthListText(quint8 weekFlags)
{
    QStringList weeks;
    for (int week = 0; week < 5; ++week) {
        if (weekFlags & (1u << week))
            weeks << QCoreApplication::translate("RecurrenceWidget", WeekWords[week]);
    }
    return QLocale().createSeparatedList(weeks);
}

void RecurrenceWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void RecurrenceWidget::retranslate()
{
    const char *kinds[] = {QT_TR_NOOP("No repeat"),          QT_TR_NOOP("Every n days"),   QT_TR_NOOP("Weekly"),
                           QT_TR_NOOP("Monthly by weekday"), QT_TR_NOOP("Monthly on day"), QT_TR_NOOP("Yearly")};
    for (int index = 0; index < m_kind->count(); ++index)
        m_kind->setItemText(index, tr(kinds[index]));
    const QLocale locale;
    for (int day = 0; day < 7; ++day)
        m_weekdays[day]->setText(locale.dayName(day + 1, QLocale::NarrowFormat));
    for (int week = 0; week < 5; ++week)
        m_weeks[week]->setText(tr(WeekWords[week]));
}

void RecurrenceWidget::updateVisibility()
{
    const int kind = m_kind->currentData().toInt();
    m_number->setVisible(kind == ScheduleRecurrence::EveryNDays || kind == ScheduleRecurrence::MonthlyOnDay);
    m_number->setMaximum(kind == ScheduleRecurrence::EveryNDays ? 0xffff : 31);
    for (QToolButton *button : m_weekdays)
        button->setVisible(kind == ScheduleRecurrence::Weekly || kind == ScheduleRecurrence::MonthlyByWeekday);
    for (QToolButton *button : m_weeks)
        button->setVisible(kind == ScheduleRecurrence::MonthlyByWeekday);
}

void RecurrenceWidget::userEdit()
{
    updateVisibility();
    Q_EMIT editingFinished();
}
