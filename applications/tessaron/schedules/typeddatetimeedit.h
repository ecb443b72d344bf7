#pragma once

#include "gui_kit/typingsession.h"

#include <QDateTimeEdit>
#include <QLocale>

// A date-time field that takes a date and a time as they are typed, in either order: in its
// own display format ("23:15:00  26/12/2026"), with the locale's short date forms and any clock
// time TypedTimeEdit reads ("11:15pm 26 Dec 2026", "2026-12-26 23:15"). A date alone keeps the
// shown time, a time alone the shown date. Qt's own section typing is not used: it puts each
// key into the section under the cursor, drops digits whose value passes below the minimum on
// the way (the "2" of "23" when the minimum is 17:01 that day) and moves on by itself after a
// full section, so that a typed separator skips one more and the month's digits land in the
// year. A text it cannot read, or one outside the range, is refused with a message and the old
// value comes back. Values are wall-clock times in UTC spec. GUI thread only.
class TypedDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT

public:
    explicit TypedDateTimeEdit(QWidget *parent = nullptr);
    ~TypedDateTimeEdit() override;

    // Reads the text being typed, if any; false when it was refused.
    bool takeTypedText();
    QString refusal() const { return m_refusal; }
    // An invalid date-time for a text that names none; shown gives the part not typed, format
    // the order of day, month and year in numbers before the locale's.
    static QDateTime parse(const QString &text, const QLocale &locale, const QString &format, const QDateTime &shown);

Q_SIGNALS:
    void typingRefused(const QString &message);
    // A text is being typed over the value: an edit to come.
    void typingStarted();

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TypingSession m_typing;
    QString m_refusal;
};
