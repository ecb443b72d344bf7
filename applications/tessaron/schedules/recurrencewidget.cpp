/*
 * Edits a recurrence rule with a combo box for its kind and a stack of pages holding the controls
 * of each kind. setRecurrence spreads a rule over the controls and turns the page; recurrence()
 * gathers it again from the controls of the current kind. User edits leave as editingFinished with
 * a complete rule. m_updating is held while the code itself changes controls or texts, so that
 * those changes are not reported as edits. Weekdays and weeks travel as bit masks, lowest bit
 * first.
 */
#include "schedules/recurrencewidget.h"

#include "schedules/flagcheckboxes.h"

#include "gui_kit/boundedspinbox.h"
#include "gui_kit/shrinkwrappedstackedwidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

using Vesk::ScheduleRecurrence;

namespace {

// The combo box lists the kinds in this order, no repeat first.
constexpr quint8 KindOrder[] = {ScheduleRecurrence::None, ScheduleRecurrence::EveryNDays, ScheduleRecurrence::Weekly,
                                ScheduleRecurrence::MonthlyByWeekday, ScheduleRecurrence::MonthlyOnDay,
                                ScheduleRecurrence::Yearly};
// Runs parallel to KindOrder: retranslate uses the combo row as index here, so a new kind needs an
// entry at the same position in both arrays.
const char *const KindNames[] = {QT_TRANSLATE_NOOP("RecurrenceWidget", "None"),
                                 QT_TRANSLATE_NOOP("RecurrenceWidget", "Daily"),
                                 QT_TRANSLATE_NOOP("RecurrenceWidget", "Weekly"),
                                 QT_TRANSLATE_NOOP("RecurrenceWidget", "Monthly: Day"),
                                 QT_TRANSLATE_NOOP("RecurrenceWidget", "Monthly: Date"),
                                 QT_TRANSLATE_NOOP("RecurrenceWidget", "Yearly")};

// Lower-case words of the description texts.
const char *const WeekWords[5] = {QT_TRANSLATE_NOOP("RecurrenceWidget", "first"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "second"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "third"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "fourth"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "last")};
// The week picker's box texts.
const char *const WeekBoxes[5] = {QT_TRANSLATE_NOOP("RecurrenceWidget", "First"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "Second"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "Third"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "Fourth"),
                                  QT_TRANSLATE_NOOP("RecurrenceWidget", "Last")};

// The values are the positions at which the constructor adds the pages, and pageOf uses a kind's
// number as a page number. Reordering either side would show the wrong controls.
enum Page { DailyPage = 0, WeeklyPage = 1, MonthlyByWeekdayPage = 2, MonthlyOnDayPage = 3, EmptyPage = 4 };

// Lists Monday to Sunday, since QLocale counts days from 1 for Monday. The names follow the
// default locale and not the installed translator, so they change only when the default QLocale
// does.
QStringList weekdayNames()
{
    QStringList names;
    const QLocale locale;
    for (int day = 1; day <= 7; ++day)
        names << locale.dayName(day, QLocale::LongFormat);
    return names;
}

QStringList weekBoxNames()
{
    QStringList names;
    for (const char *name : WeekBoxes)
        names << QCoreApplication::translate("RecurrenceWidget", name);
    return names;
}

// The position in the list decides the bit: among the weekdays Monday gets 0x01, Wednesday at
// index 2 gets 0x04 and Sunday 0x40; among the weeks "Last" gets 0x10. The order of the names is
// therefore part of the stored meaning.
std::vector<std::pair<QString, uint>> flagItems(const QStringList &names)
{
    std::vector<std::pair<QString, uint>> items;
    for (int index = 0; index < names.size(); ++index)
        items.emplace_back(names.at(index), 1u << index);
    return items;
}

int pageOf(quint8 kind)
{
    // Kinds numbered below Yearly have a page of their own; Yearly and anything above it have
    // nothing to set and get the blank page.
    return kind < ScheduleRecurrence::Yearly ? int(kind) : int(EmptyPage);
}

// The rule a newly picked kind starts from. The masks are not empty, so a weekly rule begins on
// Monday and a monthly one by weekday on the first Monday.
ScheduleRecurrence defaultOf(quint8 kind)
{
    switch (kind) {
    case ScheduleRecurrence::EveryNDays:
        return ScheduleRecurrence::everyNDays(1);
    case ScheduleRecurrence::Weekly:
        return ScheduleRecurrence::weekly(0x01);
    case ScheduleRecurrence::MonthlyByWeekday:
        return ScheduleRecurrence::monthlyByWeekday(0x01, 0x01);
    case ScheduleRecurrence::MonthlyOnDay:
        return ScheduleRecurrence::monthlyOnDay(1);
    case ScheduleRecurrence::Yearly:
        return ScheduleRecurrence::yearly();
    default:
        return ScheduleRecurrence();
    }
}

QWidget *page(QLayout *layout)
{
    auto *widget = new QWidget;
    // Setting the layout also makes the widget the parent of the controls in it, which the
    // constructor creates without one. The page itself gets its parent when it is added to the
    // stack.
    widget->setLayout(layout);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

RecurrenceWidget::RecurrenceWidget(QWidget *parent)
    : QWidget(parent), m_kind(new QComboBox(this)), m_days(new BoundedSpinBox), m_monthlyDate(new BoundedSpinBox),
      m_weekly(new FlagCheckboxes), m_monthlyDays(new FlagCheckboxes), m_monthlyWeeks(new FlagCheckboxes),
      m_pages(new ShrinkWrappedStackedWidget(this)), m_everyLabel(new QLabel), m_daysLabel(new QLabel),
      m_weeklyLabel(new QLabel), m_weeksLabel(new QLabel), m_weekdaysLabel(new QLabel), m_dayLabel(new QLabel),
      m_ofEveryMonthLabel(new QLabel)
{
    qRegisterMetaType<ScheduleRecurrence>();
    m_kind->setObjectName(QStringLiteral("recurrenceTypeEdit"));
    m_days->setObjectName(QStringLiteral("daysEdit"));
    m_monthlyDate->setObjectName(QStringLiteral("monthlyDateEdit"));
    m_weekly->setObjectName(QStringLiteral("weeklyPicker"));
    m_monthlyDays->setObjectName(QStringLiteral("monthlyDayPicker"));
    m_monthlyWeeks->setObjectName(QStringLiteral("monthlyWeekPicker"));
    // The items start without text, which retranslate supplies. The kind is kept as item data, so
    // reading it does not depend on the row.
    for (const quint8 kind : KindOrder)
        m_kind->addItem(QString(), uint(kind));
    // These limits also keep the values within the casts in recurrence(): 365 needs the quint16,
    // while 31 fits a quint8.
    m_days->setRange(1, 365);
    m_monthlyDate->setRange(1, 31);
    m_weekly->setItems(flagItems(weekdayNames()), true);
    m_monthlyDays->setItems(flagItems(weekdayNames()), true);
    m_monthlyWeeks->setItems(flagItems(weekBoxNames()), true);

    auto *daily = new QHBoxLayout;
    daily->addWidget(m_everyLabel);
    daily->addWidget(m_days);
    daily->addWidget(m_daysLabel);
    daily->addStretch();
    daily->setAlignment(Qt::AlignTop);
    m_pages->addWidget(page(daily));

    auto *weekly = new QVBoxLayout;
    weekly->addWidget(m_weeklyLabel);
    weekly->addWidget(m_weekly);
    weekly->addStretch();
    m_pages->addWidget(page(weekly));

    auto *monthlyByWeekday = new QGridLayout;
    monthlyByWeekday->addWidget(m_weeksLabel, 0, 0);
    monthlyByWeekday->addWidget(m_monthlyWeeks, 1, 0);
    monthlyByWeekday->addWidget(m_weekdaysLabel, 0, 1);
    monthlyByWeekday->addWidget(m_monthlyDays, 1, 1);
    m_pages->addWidget(page(monthlyByWeekday));

    auto *monthlyOnDay = new QHBoxLayout;
    monthlyOnDay->addWidget(m_dayLabel);
    monthlyOnDay->addWidget(m_monthlyDate);
    monthlyOnDay->addWidget(m_ofEveryMonthLabel);
    monthlyOnDay->addStretch();
    monthlyOnDay->setAlignment(Qt::AlignTop);
    m_pages->addWidget(page(monthlyOnDay));
    // The blank page must come last to sit at EmptyPage.
    m_pages->addWidget(new QWidget);
    m_pages->setUniformOrientations(ShrinkWrappedStackedWidget::Horizontal);
    m_pages->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pages->setCurrentIndex(EmptyPage);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_kind, 0, Qt::AlignLeft);
    layout->addWidget(m_pages);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    retranslate();

    // Connected after the controls are filled, so that construction reports no edits. Renaming the
    // current item can also change the current text, which is one reason why retranslate holds
    // m_updating.
    connect(m_kind, &QComboBox::currentTextChanged, this, &RecurrenceWidget::kindChosen);
    connect(m_days, QOverload<int>::of(&QSpinBox::valueChanged), this, &RecurrenceWidget::controlEdited);
    connect(m_monthlyDate, QOverload<int>::of(&QSpinBox::valueChanged), this, &RecurrenceWidget::controlEdited);
    for (FlagCheckboxes *picker : {m_weekly, m_monthlyDays, m_monthlyWeeks})
        connect(picker, &FlagCheckboxes::changeMade, this, &RecurrenceWidget::controlEdited);
}

// Reads only the controls of the current kind; whatever the other pages still hold has no effect.
// With every box unticked the mask is 0 and goes out like that.
ScheduleRecurrence RecurrenceWidget::recurrence() const
{
    switch (m_kind->currentData().toUInt()) {
    case ScheduleRecurrence::EveryNDays:
        return ScheduleRecurrence::everyNDays(quint16(m_days->value()));
    case ScheduleRecurrence::Weekly:
        return ScheduleRecurrence::weekly(quint8(m_weekly->flags()));
    case ScheduleRecurrence::MonthlyByWeekday:
        // Weekdays come first and weeks second, as in first and second of the rule: the last
        // Wednesday of the month is 0x04 and 0x10.
        return ScheduleRecurrence::monthlyByWeekday(quint8(m_monthlyDays->flags()), quint8(m_monthlyWeeks->flags()));
    case ScheduleRecurrence::MonthlyOnDay:
        return ScheduleRecurrence::monthlyOnDay(quint8(m_monthlyDate->value()));
    case ScheduleRecurrence::Yearly:
        return ScheduleRecurrence::yearly();
    default:
        return ScheduleRecurrence();
    }
}

void RecurrenceWidget::setRecurrence(const ScheduleRecurrence &recurrence)
{
    // Without this, each control set below would report a mixture of the old and the new rule. The
    // rollback restores the former value on leaving, so nested use is fine.
    const QScopedValueRollback<bool> updating(m_updating, true);
    const int index = m_kind->findData(uint(recurrence.kind));
    // A kind missing from the list is shown as the first row, None.
    m_kind->setCurrentIndex(index < 0 ? 0 : index);
    // Besides the constructor, only this call turns the page. kindChosen just reports, so the
    // owner must pass a rule back through setRecurrence before the controls of a new kind appear.
    m_pages->setCurrentIndex(pageOf(recurrence.kind));
    // Only the controls of this kind are set; those on the other pages keep their earlier values.
    switch (recurrence.kind) {
    case ScheduleRecurrence::EveryNDays:
        m_days->setValue(recurrence.days());
        break;
    case ScheduleRecurrence::Weekly:
        m_weekly->setFlags(recurrence.first);
        break;
    case ScheduleRecurrence::MonthlyByWeekday:
        m_monthlyDays->setFlags(recurrence.first);
        m_monthlyWeeks->setFlags(recurrence.second);
        break;
    case ScheduleRecurrence::MonthlyOnDay:
        m_monthlyDate->setValue(recurrence.first);
        break;
    default:
        break;
    }
}

void RecurrenceWidget::kindChosen()
{
    if (m_updating)
        return;
    Q_EMIT editingFinished(defaultOf(quint8(m_kind->currentData().toUInt())));
    controlEdited();
}

void RecurrenceWidget::controlEdited()
{
    if (!m_updating)
        Q_EMIT editingFinished(recurrence());
}

// Bit 0 is Monday, hence day + 1 for QLocale: 0x05 gives Monday and Wednesday, joined in the
// locale's manner. A mask of 0 gives an empty text, and the eighth bit is ignored.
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

// Bits 0 to 3 are the first to fourth week and bit 4 the last, so 0x11 reads "first and last" in
// English. Higher bits are ignored.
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
    // New texts are no edits.
    const QScopedValueRollback<bool> updating(m_updating, true);
    for (int index = 0; index < m_kind->count(); ++index)
        m_kind->setItemText(index, tr(KindNames[index]));
    // The second argument tells translators which phrase the fragment belongs to. It is also part
    // of the lookup key, so changing it loses the existing translation.
    m_everyLabel->setText(tr("Every", "Every %1 days"));
    m_daysLabel->setText(tr("days", "Every %1 days"));
    m_weeklyLabel->setText(tr("Every week on:"));
    m_weeksLabel->setText(tr("Weeks"));
    m_weekdaysLabel->setText(tr("Days"));
    m_dayLabel->setText(tr("Day ", "Day %1 of every month"));
    m_ofEveryMonthLabel->setText(tr("of every month", "Day %1 of every month"));
    // Only the texts are replaced; the ticks and the flag behind each box stay as they are.
    m_weekly->setTexts(weekdayNames());
    m_monthlyDays->setTexts(weekdayNames());
    m_monthlyWeeks->setTexts(weekBoxNames());
    // The labels around a number read as one phrase on the screen, not to a screen reader.
    m_kind->setAccessibleName(tr("Repeat"));
    m_days->setAccessibleName(tr("Every how many days"));
    m_monthlyDate->setAccessibleName(tr("Day of every month"));
}
