#pragma once

#include "gui_kit/typingsession.h"

#include <QLocale>
#include <QTimeEdit>

// A time field that takes a time as it is typed: "19:30", "7:30:15", "90m" or "1h30m", and in
// the clock mode also the 12-hour form ("7:30pm", "12am", or with the locale's own words for
// am and pm) and a bare hour ("7"). Colon forms read as the field shows them, hours first.
// Other bare digits ("300") are refused, as is anything outside the field's range; the old
// time comes back with a message. A field that shows hours only ("h a") steps its hour with
// the arrows, also from the am/pm part. GUI thread only.
class TypedTimeEdit : public QTimeEdit
{
    Q_OBJECT

public:
    enum class Mode { Clock, Length };

    explicit TypedTimeEdit(Mode mode, QWidget *parent = nullptr);
    ~TypedTimeEdit() override;

    bool takeTypedText();
    QString refusal() const { return m_refusal; }
    // Milliseconds after midnight, or -1 for a text that is no time of the mode below a day.
    static int parse(const QString &text, Mode mode, const QLocale &locale = QLocale::c());

Q_SIGNALS:
    void typingRefused(const QString &message);
    // A text is being typed over the value: an edit to come.
    void typingStarted();

protected:
    QValidator::State validate(QString &text, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void stepBy(int steps) override;

private:
    Mode m_mode;
    TypingSession m_typing;
    QString m_refusal;
};
