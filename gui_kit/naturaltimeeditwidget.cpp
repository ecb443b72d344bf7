/*
 * Lets free text stand in a line edit while it is typed and turns it into milliseconds when
 * editing finishes. Typing sets m_typed; take() then either stores the value, rewrites the text
 * and reports a change, or keeps the text and records a refusal. m_typed and m_refusal together
 * tell the other methods whether the text is the user's or the display form, so code that replaces
 * the text must keep both in step.
 */
#include "gui_kit/naturaltimeeditwidget.h"

#include "gui_kit/fieldrefusal.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

NaturalTimeEditWidget::NaturalTimeEditWidget(QWidget *parent)
    : NaturalTimeEditWidget(0, 2, parent)
{
}

NaturalTimeEditWidget::NaturalTimeEditWidget(millisecs time, int precision, QWidget *parent)
    : QLineEdit(parent)
    , m_time(time)
    , m_precision(precision)
    , m_validator(new NaturalTimeValidator(this))
{
    // Queued connections and signal spies need the alias known by name.
    static const int registered = qRegisterMetaType<millisecs>("millisecs");
    Q_UNUSED(registered)
    // The validator reads the text once typing ends; as the line edit's own it would drop the
    // keys that make no duration, without a word.
    m_validator->setCompact(m_compact);
    writeDisplayText();
    // textEdited comes only from the user's own edits, not from QLineEdit::setText, so
    // writeDisplayText() doesn't mark the field as typed.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_typed = true;
        m_refusal.clear();
    });
    connect(this, &QLineEdit::editingFinished, this, &NaturalTimeEditWidget::take);
}

void NaturalTimeEditWidget::setCompact(bool compact)
{
    m_compact = compact;
    m_validator->setCompact(compact);
    if (!m_typed)
        writeDisplayText();
}

QSize NaturalTimeEditWidget::sizeHint() const
{
    ensurePolished();
    const QFontMetrics fm(font());
    const QMargins contents = contentsMargins();
    const QMargins text = textMargins();
    const int width = contents.left() + contents.right()
                      + fm.horizontalAdvance(QStringLiteral("00:00:00.000")) + text.left()
                      + text.right() + 4;
    const int height = qMax(fm.height(), 14) + contents.top() + contents.bottom() + text.top()
                       + text.bottom() + 2;
    QStyleOptionFrame option;
    initStyleOption(&option);
    // The global strut is gone from this Qt (deprecated, always empty): nothing to expand to.
    const QSize size(width, height);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, this);
}

void NaturalTimeEditWidget::clear()
{
    QLineEdit::clear();
    m_time = noTime;
    m_typed = false;
    m_refusal.clear();
    FieldRefusal::clear(this);
}

void NaturalTimeEditWidget::setTime(millisecs newTime)
{
    // The time the field holds again (a refill) leaves what is being typed, or a refused text,
    // standing; another time takes their place.
    if (newTime == m_time && (m_typed || !m_refusal.isEmpty()))
        return;
    m_time = newTime;
    m_typed = false;
    m_refusal.clear();
    FieldRefusal::clear(this);
    writeDisplayText();
}

void NaturalTimeEditWidget::setText(const QString &)
{
}

void NaturalTimeEditWidget::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selecting now would be undone by the mouse press that gave the focus, since it places the
    // cursor, so the selection waits for the release.
    m_selectAllOnRelease = true;
}

void NaturalTimeEditWidget::keyPressEvent(QKeyEvent *event)
{
    if (!FieldRefusal::spendsRefusedReturn(this, event, [this] { return take(); }))
        QLineEdit::keyPressEvent(event);
}

void NaturalTimeEditWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    if (m_selectAllOnRelease) {
        m_selectAllOnRelease = false;
        selectAll();
    }
}

QString NaturalTimeEditWidget::refusalOf(const QString &text, qint64 *value) const
{
    QString duration = text.trimmed();
    bool negative = false;
    // At most one sign is removed, so "--5" keeps a minus and fails the pattern below.
    for (const QString &minus : QStringList{QStringLiteral("-"), QString(QChar(0x2212)), locale().negativeSign()}) {
        if (!negative && !minus.isEmpty() && duration.startsWith(minus)) {
            duration.remove(0, minus.size());
            negative = true;
        }
    }
    // An empty text matches and is worth 0, but a sign with nothing after it is refused.
    if ((negative && duration.isEmpty()) || !m_validator->regExp().exactMatch(duration))
        return tr("\"%1\" is not a length of time.").arg(text);
    *value = NaturalTimeValidator::interpret(duration);
    // "597h" makes 2149200000 ms, above noTime at 2147483647, and is refused; "596h" makes
    // 2145600000 and fits.
    if (*value >= noTime)
        return tr("%1 is longer than %2.").arg(text, NaturalTimeValidator::display(noTime - 1, m_precision, m_compact));
    // "-0" passes, since its value is 0.
    if (negative && *value > 0)
        return tr("%1 is shorter than %2.").arg(text, NaturalTimeValidator::display(0, m_precision, m_compact));
    return QString();
}

bool NaturalTimeEditWidget::take()
{
    // Nothing was typed since the last reading: a standing refusal still counts as a failure,
    // otherwise the display form is written afresh.
    if (!m_typed) {
        if (!m_refusal.isEmpty())
            return false;
        writeDisplayText();
        return true;
    }
    qint64 value = 0;
    m_refusal = refusalOf(text(), &value);
    if (!m_refusal.isEmpty()) {
        FieldRefusal::show(this, m_refusal);
        return false;
    }
    m_typed = false;
    FieldRefusal::clear(this);
    // Compared before m_time is overwritten. Time and text are both up to date before the signal
    // goes out, so a slot sees the finished state.
    const bool changed = millisecs(value) != m_time;
    m_time = millisecs(value);
    writeDisplayText();
    if (changed)
        Q_EMIT timeChanged(m_time);
    return true;
}

void NaturalTimeEditWidget::writeDisplayText()
{
    if (m_time == noTime)
        QLineEdit::setText(QString());
    else
        QLineEdit::setText(NaturalTimeValidator::display(m_time, m_precision, m_compact));
}
