#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractSpinBox;
class QKeyEvent;
class QLineEdit;
class QWidget;

// The key handling the typed schedule fields share. Qt's date, time and spin boxes read every
// key as an edit of the section under the cursor and bound each step's value, so "31 Jan 2027"
// or "1:30:00" come out as something else. While a session runs, keys go to the line edit as
// plain text (the field's validate() lets any text stand), and the field reads the whole text
// once typing ends: Return, leaving the field, or a Save that takes it first. Typing over one
// selected section (the hour, the day) keeps the rest of the text, so "23" over the hour of
// "20:00:00" reads "23:00:00"; a whole value typed over a section is read on its own too.
class TypingSession
{
public:
    enum class Key { Typed, Finish, Cancel, Other };

    bool active() const { return m_active; }
    void end() { m_active = false; }
    // Passes a typing key on to edit and answers Typed; Finish and Cancel while a session runs,
    // for the field to act on; Other for the box's own handling.
    Key keyPress(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event);

    // The field's keys: true when the key is spent. Finish calls take, which answers false for a
    // refused text; Return then goes on to the box, which reports the editing finished, but a
    // Return whose text was refused is spent, so that it presses no dialog's default with the old
    // value. Cancel calls restore.
    bool handle(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event, const std::function<bool()> &take,
                const std::function<void()> &restore);
    // The texts to read, best first: the field's whole text, then what was typed over a section
    // when the rest is still as it was.
    QStringList candidates(const QLineEdit *edit) const;
    // Shows why a typed text was refused on the field (FieldRefusal), or clears an earlier
    // reason; true for no refusal.
    static bool report(QWidget *field, const QString &refusal);

private:
    bool m_active = false;
    // The text before and after the part the session began to replace.
    QString m_before;
    QString m_after;
};
