#include "schedules/durationwidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

// A week; a schedule's occurrence never lasts longer.
constexpr int MaxSeconds = 7 * 24 * 3600;

} // namespace

DurationWidget::DurationWidget(QWidget *parent) : QWidget(parent), m_seconds(new QSpinBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_seconds);
    m_seconds->setRange(1, MaxSeconds);
    m_seconds->setSuffix(tr(" s"));
    connect(m_seconds, QOverload<int>::of(&QSpinBox::valueChanged), this, &DurationWidget::valueChanged);
}

int DurationWidget::durationSecs() const
{
    return m_seconds->value();
}

void DurationWidget::setDurationSecs(int seconds)
{
    const QSignalBlocker blocker(m_seconds);
    m_seconds->setValue(seconds);
}

void DurationWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_seconds->setSuffix(tr(" s"));
    QWidget::changeEvent(event);
}
