/*
 * Collects free typing in a spin box's line edit until a key ends it. keyPress() sorts each key
 * and feeds typed ones straight to the line edit, and handle() acts on the outcome through the
 * owner's take and restore callbacks. The text around the insertion point is remembered at the
 * first key, so that candidates() can later separate what was typed from what stood there before.
 */
#include "gui_kit/typingsession.h"

#include "gui_kit/fieldrefusal.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

bool isMoveKey(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

} // namespace

TypingSession::Key TypingSession::keyPress(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event)
{
    if (box->isReadOnly())
        return Key::Other;
    const int key = event->key();
    // Shift and the keypad flag do not count as modifiers, so capitals and keypad digits are
    // typing, while Ctrl shortcuts are not.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return m_active ? Key::Finish : Key::Other;
    if (key == Qt::Key_Escape)
        return m_active ? Key::Cancel : Key::Other;
    const QString text = event->text();
    const bool printable = modifiers == Qt::NoModifier && !text.isEmpty() && text.at(0).isPrint();
    const bool erase = modifiers == Qt::NoModifier && (key == Qt::Key_Backspace || key == Qt::Key_Delete);
    // Cursor keys belong to the typing only once it has begun; before that they are left to the
    // box. Up, Down and Tab end an active session.
    if (!printable && !erase && !(m_active && isMoveKey(key) && modifiers == Qt::NoModifier))
        return m_active && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab) ? Key::Finish : Key::Other;
    // Must run before the key changes the text. With "30" selected in "07:30:00", from is 3 and to
    // is 5, which leaves "07:" before and ":00" after.
    if (!m_active) {
        const QString text = edit->text();
        const int from = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int to = edit->hasSelectedText() ? from + edit->selectedText().size() : from;
        m_before = text.left(from);
        m_after = text.mid(to);
        // The line edit's own selection, so that its cursor stays where the typing goes.
        if (edit->hasSelectedText())
            edit->setSelection(from, to - from);
    }
    m_active = true;
    {
        // The box would read its text again whenever the cursor crosses into another section
        // and, finding no value in it, put its old value back: the text is read when typing
        // ends, not before.
        const QSignalBlocker quiet(edit);
        QCoreApplication::sendEvent(edit, event);
    }
    event->accept();
    return Key::Typed;
}

bool TypingSession::handle(QAbstractSpinBox *box, QLineEdit *edit, QKeyEvent *event, const std::function<bool()> &take,
                           const std::function<void()> &restore)
{
    switch (keyPress(box, edit, event)) {
    case Key::Typed:
        return true;
    case Key::Finish:
        // False lets the key have its usual effect in the box. Only a refused Return or Enter is
        // swallowed; Up, Down and Tab go on even after a refusal.
        if (take() || (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter))
            return false;
        event->accept();
        return true;
    case Key::Cancel:
        end();
        restore();
        return true;
    case Key::Other:
        return false;
    }
    return false;
}

QStringList TypingSession::candidates(const QLineEdit *edit) const
{
    const QString text = edit->text();
    QStringList texts{text};
    // The size check keeps the two remembered parts from overlapping: "07:00" starts with "07:"
    // and ends with ":00", yet its 5 characters cannot hold both.
    if ((m_before.isEmpty() && m_after.isEmpty()) || text.size() < m_before.size() + m_after.size()
        || !text.startsWith(m_before) || !text.endsWith(m_after))
        return texts;
    // Typing 45 over the minutes of "07:30:00" gives "07:45:00" as the first candidate and "45" as
    // the second.
    const QString typed = text.mid(m_before.size(), text.size() - m_before.size() - m_after.size()).trimmed();
    if (!typed.isEmpty() && typed != text)
        texts.append(typed);
    return texts;
}

bool TypingSession::report(QWidget *field, const QString &refusal)
{
    // Also called with an empty refusal, that is, after a text was accepted.
    FieldRefusal::show(field, refusal);
    return refusal.isEmpty();
}
