#include "schedules/durationwidget.h"

#include "gui_kit/boundedspinbox.h"
#include "gui_kit/typedtimeedit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>

namespace {

constexpr uint SecondsPerDay = 86400;
constexpr int MaxDays = 31;
// The shortest length; whole days need no extra minute, so it applies only below one day.
const QTime MinimumTime(0, 1, 0);

} // namespace

DurationWidget::DurationWidget(QWidget *parent) : QWidget(parent), m_days(new BoundedSpinBox(this)), m_time(new TypedTimeEdit(TypedTimeEdit::Mode::Length, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_days);
    layout->addWidget(m_time);
    layout->addStretch();
    m_days->setRange(0, MaxDays);
    retranslate();
    m_time->setMinimumTime(MinimumTime);
    connect(m_days, &QSpinBox::editingFinished, this, [this] { Q_EMIT editingFinished(durationSecs()); });
    connect(m_time, &QTimeEdit::editingFinished, this, [this] { Q_EMIT editingFinished(durationSecs()); });
    connect(m_days, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] {
        applyTimeMinimum();
        Q_EMIT valueChanged(durationSecs());
    });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { Q_EMIT valueChanged(durationSecs()); });
    connect(m_time, &TypedTimeEdit::typingStarted, this, &DurationWidget::typingStarted);
}

void DurationWidget::retranslate()
{
    m_days->setSuffix(tr("d"));
    m_days->setAccessibleName(tr("Days"));
    m_time->setAccessibleName(tr("Hours, minutes and seconds"));
}

bool DurationWidget::takeTypedText()
{
    return m_time->takeTypedText();
}

uint DurationWidget::durationSecs() const
{
    const QTime time = m_time->time();
    return uint(m_days->value()) * SecondsPerDay + (time.isValid() ? uint(QTime(0, 0).secsTo(time)) : 0u);
}

void DurationWidget::setDurationSecs(uint seconds)
{
    const uint days = std::min(seconds / SecondsPerDay, uint(MaxDays));
    const uint rest = seconds - days * SecondsPerDay;
    {
        // The time's minimum must follow the new day count before the time is shown.
        const QSignalBlocker blocker(m_time);
        m_time->setMinimumTime(days == 0 ? MinimumTime : QTime(0, 0));
    }
    m_days->setValue(int(days));
    m_time->setTime(QTime(0, 0).addSecs(int(std::min(rest, SecondsPerDay - 1))));
}

void DurationWidget::applyTimeMinimum()
{
    // Dropping to zero days raises the time to one minute without a second signal: the day
    // change reports the result.
    const QSignalBlocker blocker(m_time);
    m_time->setMinimumTime(m_days->value() == 0 ? MinimumTime : QTime(0, 0));
}

void DurationWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}
