#include "schedules/astrotimeedit.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

constexpr int EventCount = Vesk::Schedule::ClockTime;
// An offset of more than half a day would cross into another day's event.
constexpr int MaxOffsetMinutes = 720;

} // namespace

AstroTimeEdit::AstroTimeEdit(QWidget *parent) : QWidget(parent), m_event(new QComboBox(this)), m_offset(new QSpinBox(this))
{
    qRegisterMetaType<Vesk::Schedule::AstroTime>();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_event);
    layout->addWidget(m_offset);
    for (int event = 0; event < EventCount; ++event)
        m_event->addItem(QString(), event);
    m_offset->setRange(-MaxOffsetMinutes, MaxOffsetMinutes);
    retranslate();
    setTime(Vesk::Schedule::AstroTime{Vesk::Schedule::Sunrise, 0});
    connect(m_event, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Q_EMIT timeChanged(time()); });
    connect(m_offset, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { Q_EMIT timeChanged(time()); });
}

Vesk::Schedule::AstroTime AstroTimeEdit::time() const
{
    return Vesk::Schedule::AstroTime{quint8(m_event->currentIndex()), m_offset->value()};
}

void AstroTimeEdit::setTime(const Vesk::Schedule::AstroTime &time)
{
    const QSignalBlocker eventBlocker(m_event);
    const QSignalBlocker offsetBlocker(m_offset);
    m_event->setCurrentIndex(time.event < EventCount ? time.event : int(Vesk::Schedule::Sunrise));
    m_offset->setValue(time.offsetMinutes);
}

void AstroTimeEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void AstroTimeEdit::retranslate()
{
    const char *names[EventCount] = {QT_TR_NOOP("Nautical dawn"), QT_TR_NOOP("Civil dawn"), QT_TR_NOOP("Sunrise"),
                                     QT_TR_NOOP("Sunset"), QT_TR_NOOP("Civil dusk"), QT_TR_NOOP("Nautical dusk")};
    for (int event = 0; event < EventCount; ++event)
        m_event->setItemText(event, tr(names[event]));
    m_offset->setSuffix(tr(" min"));
}
