#pragma once

#include "gui_kit/typingsession.h"

#include <QSpinBox>

// The minutes before (negative) or after an astronomical event, typed as minutes ("-30",
// "45 min"), with units ("1h", "1h30m", "-90m") or as hours and minutes ("-1:30"). A text it
// cannot read, or beyond the range, stays in the field as typed and is refused with its reason
// on the field, the old value kept, where the plain spin box would drop the key that overflows;
// it is not taken later either, until typed over. GUI thread only.
class OffsetSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit OffsetSpinBox(QWidget *parent = nullptr);
    ~OffsetSpinBox() override;

    bool takeTypedText();
    QString refusal() const { return m_refusal; }
    // Whether text names a whole number of minutes; minutes receives it.
    static bool parse(const QString &text, const QString &suffix, int &minutes);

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
