#pragma once

#include "gui_kit/typingsession.h"

#include <QDateEdit>
#include <QLocale>

// A date field that takes a date as it is typed: in the locale's short order (day first or
// month first), with a month's name ("31 Jan 2027", "Jan 31, 2027") or as an ISO date, two-digit
// years in this century. A text it cannot read, or a date outside its range, is refused with a
// message and the old date comes back. It shows the locale's short format with a four-digit year.
// What is typed while its picker is open goes into the field, and Return takes it: the picker's own
// typed dates read sections of their own and land on other dates without a word. GUI thread only.
class TypedDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit TypedDateEdit(QWidget *parent = nullptr);
    ~TypedDateEdit() override;

    // Reads the text being typed, if any; false when it was refused.
    bool takeTypedText();
    // Why the last typed text was refused; empty after one was taken.
    QString refusal() const { return m_refusal; }
    // An invalid date for a text that names none.
    static QDate parse(const QString &text, const QLocale &locale = QLocale());
    // The same, with day, month and year in the order of format ("dd/MM/yyyy") for numbers.
    static QDate parse(const QString &text, const QLocale &locale, const QString &format);

Q_SIGNALS:
    void typingRefused(const QString &message);
    // A text is being typed over the value: an edit to come.
    void typingStarted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QValidator::State validate(QString &text, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void useLocaleFormat();
    // The picker takes arrows and Return; what is typed in it goes into the field instead.
    void preparePicker();

    TypingSession m_typing;
    QString m_refusal;
};
