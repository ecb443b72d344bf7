/*
 * Lets a date field take free text: a key starts a typing session, and while it is active any text
 * may stand in the line edit. takeTypedText ends the session, reads the text with parse, checks
 * the range, then either sets the date or puts the old one back and announces the refusal. Losing
 * the focus runs it too. Keys pressed in the popup picker are filtered and sent through the same
 * keyPressEvent, so both ways of typing share one session.
 */
#include "schedules/typeddateedit.h"

#include "gui_kit/localdates.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Where day, month and year stand in the locale's short format: "d/M/y" gives 0, 1, 2.
struct FieldOrder
{
    int day = 0;
    int month = 1;
    int year = 2;
};

// Ranks each field by how many of the other two letters stand before it. "M/d/yy" has M at 0, d at
// 2 and y at 4, so month is 0, day 1 and year 2. A format that lacks one of the letters leaves the
// default order of day, month, year.
FieldOrder orderOf(const QString &format)
{
    const int d = format.indexOf(QLatin1Char('d'));
    const int m = format.indexOf(QLatin1Char('M'));
    const int y = format.indexOf(QLatin1Char('y'));
    FieldOrder order;
    if (d < 0 || m < 0 || y < 0)
        return order;
    order.day = (d > m) + (d > y);
    order.month = (m > d) + (m > y);
    order.year = (y > d) + (y > m);
    return order;
}

// "27" gives 2027 and "1999" stays 1999. One or three digits give 0, a year QDate does not have,
// so the date built from it is invalid.
int yearOf(const QString &digits)
{
    if (digits.size() == 2)
        return 2000 + digits.toInt();
    return digits.size() == 4 ? digits.toInt() : 0;
}

// 1-12 for a month's name or its abbreviation of three letters or more, in the locale or in
// English; 0 otherwise.
int monthOf(const QString &word, const QLocale &locale)
{
    if (word.size() < 3)
        return 0;
    const QString folded = word.toCaseFolded();
    // The locale's names go first, so they win over English ones. Within a language the earliest
    // month that fits wins: the French "jui" gives 6 (juin), not 7 (juillet).
    for (const QLocale &names : {locale, QLocale::c()}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                QString name = names.monthName(month, format).toCaseFolded();
                // parse splits at dots, so a typed "janv." arrives here without its dot and the
                // locale's name has to lose it as well.
                name.remove(QLatin1Char('.'));
                if (name == folded || (folded.size() >= 3 && name.startsWith(folded)))
                    return month;
            }
        }
    }
    return 0;
}

} // namespace

TypedDateEdit::TypedDateEdit(QWidget *parent) : QDateEdit(parent)
{
    useLocaleFormat();
}

TypedDateEdit::~TypedDateEdit() = default;

void TypedDateEdit::useLocaleFormat()
{
    setDisplayFormat(LocalDates::dateFormat(locale()));
}

QDate TypedDateEdit::parse(const QString &text, const QLocale &locale)
{
    return parse(text, locale, locale.dateFormat(QLocale::ShortFormat));
}

QDate TypedDateEdit::parse(const QString &text, const QLocale &locale, const QString &format)
{
    const QString trimmed = text.simplified();
    // Must come before the split: in a day-first order "2026-12-26" would put four digits in the
    // day's place and be refused.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    const QRegularExpressionMatch isoMatch = iso.match(trimmed);
    if (isoMatch.hasMatch())
        return QDate(isoMatch.captured(1).toInt(), isoMatch.captured(2).toInt(), isoMatch.captured(3).toInt());
    static const QRegularExpression separators(QStringLiteral("[\\s/.,\\-]+"));
    const QStringList parts = trimmed.split(separators, Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QDate();
    static const QRegularExpression number(QStringLiteral("^\\d{1,4}$"));
    int named = -1;
    for (int i = 0; i < 3; ++i) {
        if (number.match(parts.at(i)).hasMatch())
            continue;
        // Only one part may be something other than a number of one to four digits, so "Fri 31
        // Jan" is refused.
        if (named >= 0)
            return QDate();
        named = i;
    }
    if (named < 0) {
        const FieldOrder order = orderOf(format);
        // With "d/M/y", "2026/12/26" ends here, as no other order is tried. Impossible days such
        // as "31/2/2027" pass and come out as an invalid QDate.
        if (parts.at(order.day).size() > 2 || parts.at(order.month).size() > 2)
            return QDate();
        return QDate(yearOf(parts.at(order.year)), parts.at(order.month).toInt(), parts.at(order.day).toInt());
    }
    // A named month: the year is the last number, the day the other one ("31 Jan 2027",
    // "Jan 31 2027").
    const int month = monthOf(parts.at(named), locale);
    // The year is read from the last part, so a month's name may stand first or second but not
    // third.
    if (month == 0 || named == 2)
        return QDate();
    const QString &day = parts.at(named == 0 ? 1 : 0);
    if (day.size() > 2 || parts.at(2).size() < 2)
        return QDate();
    return QDate(yearOf(parts.at(2)), month, day.toInt());
}

// During a session the base class must not judge the text by its sections, or half-typed words
// such as "31 Ja" could be rejected key by key.
QValidator::State TypedDateEdit::validate(QString &text, int &pos) const
{
    return m_typing.active() ? QValidator::Intermediate : QDateEdit::validate(text, pos);
}

bool TypedDateEdit::takeTypedText()
{
    // With nothing being typed there is nothing to refuse, so callers may call this at any time.
    if (!m_typing.active())
        return true;
    const QStringList texts = m_typing.candidates(lineEdit());
    // Ended before setDate below, so that validate follows the base class again when the date is
    // written into the field.
    m_typing.end();
    QDate typed;
    for (const QString &candidate : texts) {
        // The first candidate that reads as a date wins, even if it then proves to be out of
        // range. The message for an unreadable text quotes the last candidate, so the list must
        // not be empty.
        if ((typed = parse(candidate, locale())).isValid())
            break;
    }
    const QString text = texts.last();
    QString refusal;
    if (!typed.isValid())
        refusal = tr("\"%1\" is not a date.").arg(text);
    else if (typed < minimumDate())
        refusal = tr("%1 is before %2.").arg(locale().toString(typed, displayFormat()),
                                            locale().toString(minimumDate(), displayFormat()));
    else if (typed > maximumDate())
        refusal = tr("%1 is after %2.").arg(locale().toString(typed, displayFormat()),
                                           locale().toString(maximumDate(), displayFormat()));
    // Stored before setDate, whose change signals may lead a slot to ask for refusal().
    m_refusal = refusal;
    // Also shows the old date again after a refusal.
    setDate(refusal.isEmpty() ? typed : date());
    if (TypingSession::report(this, refusal))
        return true;
    Q_EMIT typingRefused(refusal);
    return false;
}

void TypedDateEdit::keyPressEvent(QKeyEvent *event)
{
    // F4 or Alt+Down opens the picker, as on a combo box: Qt's date field opens it by a press
    // on its arrow alone, so the press is made there.
    const bool opens = event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier);
    if (opens && calendarPopup() && !isReadOnly()) {
        // Taken first so that the picker opens on the date just typed, or on the old one after a
        // refusal.
        takeTypedText();
        QStyleOptionComboBox arrow;
        arrow.initFrom(this);
        arrow.editable = true;
        arrow.subControls = QStyle::SC_All;
        const QPoint at = style()->subControlRect(QStyle::CC_ComboBox, &arrow, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        mousePressEvent(&press);
        return;
    }
    const bool wasTyping = m_typing.active();
    if (!m_typing.handle(this, lineEdit(), event, [this] { return takeTypedText(); }, [this] { setDate(date()); }))
        QDateEdit::keyPressEvent(event);
    // Emitted once, by the key that starts the session, not by those that follow.
    if (!wasTyping && m_typing.active())
        Q_EMIT typingStarted();
}

void TypedDateEdit::focusOutEvent(QFocusEvent *event)
{
    // Runs before the base class, which emits editingFinished on focus loss; its listeners then
    // see the date that was taken.
    takeTypedText();
    QDateEdit::focusOutEvent(event);
}

void TypedDateEdit::showEvent(QShowEvent *event)
{
    QDateEdit::showEvent(event);
    if (calendarPopup())
        preparePicker();
}

// Needs calendarPopup() to be on, because calendarWidget() returns null otherwise. It runs at each
// show, so a filter from an earlier show is removed before it is installed again.
void TypedDateEdit::preparePicker()
{
    QCalendarWidget *picker = calendarWidget();
    picker->setDateEditEnabled(false);
    if (auto *days = picker->findChild<QAbstractItemView *>()) {
        days->removeEventFilter(this);
        days->installEventFilter(this);
    }
    picker->removeEventFilter(this);
    picker->installEventFilter(this);
    // The picker's grid of days is named by the field it picks for.
    if (accessibleName().isEmpty())
        return;
    picker->setAccessibleName(accessibleName());
    if (auto *days = picker->findChild<QAbstractItemView *>())
        days->setAccessibleName(accessibleName());
}

bool TypedDateEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !calendarPopup())
        return QDateEdit::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool typing = m_typing.active();
    // A space begins no text, so it stays with the picker until typing has started. Backspace,
    // Delete and Return are likewise taken over only during a session.
    const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint() && (typing || key->key() != Qt::Key_Space)
        && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool erases = typing && (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete);
    const bool finishes = typing && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
    if (!printable && !erases && !finishes)
        return QDateEdit::eventFilter(watched, event);
    // The picker stays open while the date is typed over the whole field, as after Ctrl+A there;
    // Return takes it.
    if (!typing)
        lineEdit()->selectAll();
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), ushort(key->count()));
    keyPressEvent(&again);
    // Return closes the picker whether the text was taken or refused.
    if (finishes)
        calendarWidget()->window()->hide();
    // Swallows the key, which would otherwise act on the picker as well.
    return true;
}

void TypedDateEdit::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LocaleChange)
        useLocaleFormat();
    QDateEdit::changeEvent(event);
}
