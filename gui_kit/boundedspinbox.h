#pragma once

#include <QSpinBox>

#include <functional>

// A spin box that keeps what was typed: a number outside its range, or a text that is no whole
// number, stays in the field as typed, is not taken and says why on the field (FieldRefusal),
// where a plain spin box drops the key that overflows ("70000" becomes "7000") or puts its old
// value back without a word. The text is read once typing ends (Return or leaving the field), so
// a value typed digit by digit is never taken half-way. Return on a refused text goes no further
// (a dialog's default button does not take it). GUI thread only.
class BoundedSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit BoundedSpinBox(QWidget *parent = nullptr);

    // The reason for a number outside the range, from the minimum and the maximum, in place of
    // the general one; asked when the number is refused, so it speaks the language of then.
    void setRangeRefusal(std::function<QString(int, int)> text) { m_rangeRefusal = std::move(text); }
    // Why the last typed text was not taken; empty once one was.
    QString refusal() const { return m_refusal; }

Q_SIGNALS:
    void typingRefused(const QString &reason);

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Reads the typed text: true when it may be taken, else shows why and answers false.
    bool check();

    std::function<QString(int, int)> m_rangeRefusal;
    QString m_refusal;
    bool m_typed = false;
};
