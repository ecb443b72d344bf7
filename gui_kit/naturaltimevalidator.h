#pragma once

#include <QRegExpValidator>

class QRegularExpression;

// A duration in milliseconds; noTime (the largest int) means an empty field.
using millisecs = int;
constexpr millisecs noTime = 2147483647;

// Accepts durations as people type them: clock forms ("1:30", "1:02:03.5"), packed digits read
// as HHMMSS ("130" is a minute and a half) and unit forms ("1.5h", "2m", "1h30"). Every
// acceptable text is interpreted into time(). A text worth noTime or more is refused, so the
// value always fits the type. In the 12-hour mode only clock times of the 12-hour form count
// ("7:30pm", "12am", "7:30:15.5pm"); a text of neither form is worth 0.
class NaturalTimeValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit NaturalTimeValidator(QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    millisecs time() const { return m_time; }
    bool compact() const { return m_compact; }
    bool twelveHourMode() const { return m_twelveHour; }
    void setTwelveHourMode(bool twelveHour) { m_twelveHour = twelveHour; }
    void setCompact(bool compact) { m_compact = compact; }

    // The value of a text of the grammar in 64 bits (0 for a text outside it); values of noTime
    // and above come back as they are, for the caller to refuse.
    static qint64 interpret(const QString &text);
    // A 12-hour clock time in milliseconds after midnight: hour 12 is 0 in the morning and noon
    // in the afternoon. 0 for a text that is no such time.
    static qint64 interpretTwelveHour(const QString &text);
    // The hour, optional minutes and seconds (two digits each), fraction and "am" or "pm".
    static const QRegularExpression &twelveHourPattern();
    // The value of the text in the validator's mode.
    qint64 convert(const QString &text) const;
    // The display form: compact drops zero hours and minutes ("1:30.00"), otherwise every field
    // has two digits ("00:01:30.00").
    static QString display(millisecs time, int precision, bool compact);

private:
    // validate is const in QValidator's interface but remembers the last interpretation.
    mutable millisecs m_time = 0;
    bool m_compact = true;
    bool m_twelveHour = false;
};
