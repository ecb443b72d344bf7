#pragma once

#include <QRegExpValidator>

// A duration in milliseconds; noTime (the largest int) means an empty field.
using millisecs = int;
constexpr millisecs noTime = 2147483647;

// Accepts durations as people type them: clock forms ("1:30", "1:02:03.5"), packed digits read
// as HHMMSS ("130" is a minute and a half) and unit forms ("1.5h", "2m", "1h30"). Every
// acceptable text is interpreted into time(). A text worth noTime or more is refused, so the
// value always fits the type.
class NaturalTimeValidator : public QRegExpValidator
{
    Q_OBJECT

public:
    explicit NaturalTimeValidator(QObject *parent = nullptr);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

    millisecs time() const { return m_time; }
    bool compact() const { return m_compact; }
    void setCompact(bool compact) { m_compact = compact; }

    // The value of a text of the grammar in 64 bits (0 for a text outside it); values of noTime
    // and above come back as they are, for the caller to refuse.
    static qint64 interpret(const QString &text);
    // The display form: compact drops zero hours and minutes ("1:30.00"), otherwise every field
    // has two digits ("00:01:30.00").
    static QString display(millisecs time, int precision, bool compact);

private:
    // validate is const in QValidator's interface but remembers the last interpretation.
    mutable millisecs m_time = 0;
    bool m_compact = true;
};
