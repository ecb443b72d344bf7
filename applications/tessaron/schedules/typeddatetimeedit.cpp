/*
 * Lets a date and time field take free text in the way the date field does. parse sorts the words
 * into a clock time and a date, hands them to the parsers of the time field and the date field,
 * and fills a missing half from the value shown. Keys feed a typing session, and takeTypedText
 * ends it, checks the result against the range and sets it or restores the old value. Values are
 * built and shown in UTC throughout.
 */
#include "schedules/typeddatetimeedit.h"

#include "schedules/typeddateedit.h"

#include "gui_kit/typedtimeedit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

bool isDayHalf(const QString &word, const QLocale &locale)
{
    const QString folded = word.toCaseFolded();
    return folded == QLatin1String("am") || folded == QLatin1String("pm") || folded == locale.amText().toCaseFolded()
           || folded == locale.pmText().toCaseFolded();
}

// A word that holds a clock time: "23:15", "23:15:00", "11:15pm", "下午11:15".
bool isClock(QString word, const QLocale &locale)
{
    // Cuts the locale's day half off either end, so that "下午11:15" is tested as "11:15". Only this
    // copy is cut; parse hands the whole word on to the time parser.
    for (const QString &half : {locale.amText(), locale.pmText()}) {
        if (half.isEmpty())
            continue;
        if (word.startsWith(half, Qt::CaseInsensitive))
            word = word.mid(half.size());
        else if (word.endsWith(half, Qt::CaseInsensitive))
            word.chop(half.size());
    }
    // A bare number is not a clock time, so the "26" of "26 Dec 2026" stays with the date.
    static const QRegularExpression clock(QStringLiteral("^\\d{1,2}(:\\d\\d){1,2}(\\.\\d*)?([ap]m)?$|^\\d{1,2}[ap]m$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return clock.match(word).hasMatch();
}

} // namespace

TypedDateTimeEdit::TypedDateTimeEdit(QWidget *parent) : QDateTimeEdit(parent)
{
    // Matches the UTC values parse returns, so a typed clock time is shown as typed, without a
    // shift or a daylight-saving gap.
    setTimeSpec(Qt::UTC);
}

TypedDateTimeEdit::~TypedDateTimeEdit() = default;

QDateTime TypedDateTimeEdit::parse(const QString &text, const QLocale &locale, const QString &format,
                                   const QDateTime &shown)
{
    QString simplified = text.simplified();
    // "2026-12-26T23:15"
    static const QRegularExpression isoJoin(QStringLiteral("^(\\d{4}-\\d{1,2}-\\d{1,2})T"));
    simplified.replace(isoJoin, QStringLiteral("\\1 "));
    const QStringList words = simplified.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList timeWords;
    QStringList dateWords;
    int timeAt = -1;
    for (int i = 0; i < words.size(); ++i) {
        if (isClock(words.at(i), locale)) {
            // Two clock times leave it open which one is meant, so the text is refused.
            if (timeAt >= 0)
                return QDateTime();
            timeAt = i;
        }
    }
    for (int i = 0; i < words.size(); ++i) {
        // A day half counts only right beside the clock time, on either side, which is why that
        // position is found in a loop of its own. "26 Dec 2026 11:15 pm" splits into "11:15 pm"
        // and "26 Dec 2026".
        const bool half = timeAt >= 0 && isDayHalf(words.at(i), locale) && (i == timeAt - 1 || i == timeAt + 1);
        (i == timeAt || half ? timeWords : dateWords).append(words.at(i));
    }
    if (timeWords.isEmpty() && dateWords.isEmpty())
        return QDateTime();
    // "23:15" alone keeps the shown date, and a date alone keeps the shown time.
    QTime time = shown.time();
    if (!timeWords.isEmpty()) {
        const int ms = TypedTimeEdit::parse(timeWords.join(QLatin1Char(' ')), TypedTimeEdit::Mode::Clock, locale);
        if (ms < 0)
            return QDateTime();
        // The parser counts milliseconds from midnight: 83,700,000 is 23:15. A negative count
        // means it could not read the text.
        time = QTime(0, 0).addMSecs(ms);
    }
    QDate date = shown.date();
    if (!dateWords.isEmpty()) {
        const QString dateText = dateWords.join(QLatin1Char(' '));
        date = TypedDateEdit::parse(dateText, locale, format);
        // The field's own format decides first, so under "dd/MM/yyyy" the text "03/04/2026" is 3
        // April. "12/26/2026" fails there and is read only if the locale puts the month first.
        if (!date.isValid())
            date = TypedDateEdit::parse(dateText, locale);
    }
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QValidator::State TypedDateTimeEdit::validate(QString &text, int &pos) const
{
    return m_typing.active() ? QValidator::Intermediate : QDateTimeEdit::validate(text, pos);
}

bool TypedDateTimeEdit::takeTypedText()
{
    if (!m_typing.active())
        return true;
    const QStringList texts = m_typing.candidates(lineEdit());
    // The session ends before setDateTime, which puts validate back on the base class's rules for
    // the new text.
    m_typing.end();
    QDateTime typed;
    for (const QString &candidate : texts) {
        if ((typed = parse(candidate, locale(), displayFormat(), dateTime())).isValid())
            break;
    }
    const QString text = texts.last();
    const QLocale shown = locale();
    QString refusal;
    if (!typed.isValid())
        refusal = tr("\"%1\" is not a date and time.").arg(text);
    else if (typed < minimumDateTime())
        refusal = tr("%1 is before %2.").arg(shown.toString(typed, displayFormat()),
                                            shown.toString(minimumDateTime(), displayFormat()));
    else if (typed > maximumDateTime())
        refusal = tr("%1 is after %2.").arg(shown.toString(typed, displayFormat()),
                                           shown.toString(maximumDateTime(), displayFormat()));
    m_refusal = refusal;
    // Also shows the old value again after a refusal.
    setDateTime(refusal.isEmpty() ? typed : dateTime());
    if (TypingSession::report(this, refusal))
        return true;
    Q_EMIT typingRefused(refusal);
    return false;
}

void TypedDateTimeEdit::keyPressEvent(QKeyEvent *event)
{
    const bool wasTyping = m_typing.active();
    // The session gets two actions, one to take the text and one to show the unchanged value
    // again. Keys it does not handle go to the base class.
    if (!m_typing.handle(this, lineEdit(), event, [this] { return takeTypedText(); }, [this] { setDateTime(dateTime()); }))
        QDateTimeEdit::keyPressEvent(event);
    if (!wasTyping && m_typing.active())
        Q_EMIT typingStarted();
}

void TypedDateTimeEdit::focusOutEvent(QFocusEvent *event)
{
    // Comes before the base class emits editingFinished, so listeners read the value just taken.
    takeTypedText();
    QDateTimeEdit::focusOutEvent(event);
}
