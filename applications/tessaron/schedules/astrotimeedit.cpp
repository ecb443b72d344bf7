/*
 * Edits an astronomical event together with an offset in minutes, as one Schedule::AstroTime. The
 * combo box and the spin box hold the whole state: time reads it from them and setTime writes it
 * to them with their signals blocked. Changes made in the two boxes are passed on as timeChanged
 * and editingFinished, each carrying the combined value.
 */
#include "schedules/astrotimeedit.h"

#include "schedules/offsetspinbox.h"
#include "schedules/scheduleresources.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// Event numbers below ClockTime are the astronomical ones, so that enumerator doubles as their
// count and as the first value that is not one of them.
constexpr int EventCount = Vesk::Schedule::ClockTime;
// Four hours either side keeps an offset event on the day of its event.
constexpr int MaxOffsetMinutes = 240;

// Indexed by event number, in the same order as the names in retranslate.
const char *const EventIcons[EventCount] = {
    "vlmr:/icons/astro_nautical_dawn.svg", "vlmr:/icons/astro_civil_dawn.svg",  "vlmr:/icons/astro_sunrise.svg",
    "vlmr:/icons/astro_sunset.svg",        "vlmr:/icons/astro_civil_dusk.svg", "vlmr:/icons/astro_nautical_dusk.svg"};

} // namespace

AstroTimeEdit::AstroTimeEdit(QWidget *parent)
    : QWidget(parent), m_event(new QComboBox(this)), m_offset(new OffsetSpinBox(this)), m_offsetLabel(new QLabel(this))
{
    initScheduleResources();
    // Lets the type travel through queued signal connections.
    qRegisterMetaType<Vesk::Schedule::AstroTime>();
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_event, 0, 0, 1, 2);
    layout->addWidget(m_offsetLabel, 1, 0);
    layout->addWidget(m_offset, 1, 1);
    layout->setColumnStretch(2, 1);
    // The rows start without text, which retranslate fills in. The event number is stored as each
    // row's data, where time and setTime look for it.
    for (int event = 0; event < EventCount; ++event)
        m_event->addItem(QIcon(QString::fromLatin1(EventIcons[event])), QString(), event);
    m_offset->setRange(-MaxOffsetMinutes, MaxOffsetMinutes);
    retranslate();
    setTime(Vesk::Schedule::AstroTime{Vesk::Schedule::Sunrise, 0});
    // Choosing an event counts as a finished edit at once, so it emits both signals. The offset
    // emits timeChanged for each new value, but editingFinished only when the spin box ends its
    // editing.
    connect(m_event, &QComboBox::currentTextChanged, this, [this] { Q_EMIT editingFinished(time()); });
    connect(m_offset, &QSpinBox::editingFinished, this, [this] { Q_EMIT editingFinished(time()); });
    connect(m_event, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] { Q_EMIT timeChanged(time()); });
    connect(m_offset, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { Q_EMIT timeChanged(time()); });
    connect(m_offset, &OffsetSpinBox::typingStarted, this, &AstroTimeEdit::typingStarted);
}

bool AstroTimeEdit::takeTypedText()
{
    return m_offset->takeTypedText();
}

Vesk::Schedule::AstroTime AstroTimeEdit::time() const
{
    // With no row selected, as after setTime is given an event outside the list, event 0 is
    // reported.
    const int event = m_event->currentIndex() < 0 ? 0 : m_event->currentData().toInt();
    return Vesk::Schedule::AstroTime{quint8(event), m_offset->value()};
}

void AstroTimeEdit::setTime(const Vesk::Schedule::AstroTime &time)
{
    const QSignalBlocker eventBlocker(m_event);
    const QSignalBlocker offsetBlocker(m_offset);
    // A time that is not astronomical leaves both boxes looking empty.
    if (time.event >= EventCount) {
        m_event->setCurrentIndex(-1);
        m_offset->clear();
        return;
    }
    m_event->setCurrentIndex(m_event->findData(int(time.event)));
    // The spin box clamps to its range, so a stored offset of 300 shows as 240.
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
    // The macro only marks the names for translation; tr looks them up in the loop, so each
    // language change gets new texts.
    const char *names[EventCount] = {QT_TR_NOOP("Nautical dawn"), QT_TR_NOOP("Civil dawn"), QT_TR_NOOP("Sunrise"),
                                     QT_TR_NOOP("Sunset"), QT_TR_NOOP("Civil dusk"), QT_TR_NOOP("Nautical dusk")};
    // A new text is no edit.
    const QSignalBlocker blocker(m_event);
    // Measured in the list's own font. A widest name of 90 pixels, a 16 pixel icon and a font
    // height of 14 give a minimum of 90 + 16 + 42 = 148.
    int widest = 0;
    const QFontMetrics metrics(m_event->view()->font());
    for (int event = 0; event < EventCount; ++event) {
        m_event->setItemText(event, tr(names[event]));
        widest = std::max(widest, metrics.horizontalAdvance(m_event->itemText(event)));
    }
    // The list's current row leaves room for its check mark, which the closed box does not: the
    // list is made wide enough for every name whole.
    m_event->view()->setMinimumWidth(widest + m_event->iconSize().width() + 3 * metrics.height());
    m_offset->setSuffix(tr(" min"));
    m_offsetLabel->setText(tr("Offset"));
    m_event->setAccessibleName(tr("Astronomical event"));
    m_offset->setAccessibleName(tr("Offset in minutes"));
}
