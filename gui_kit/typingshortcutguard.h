#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>

class QWidget;

// Keeps a page's window-wide shortcuts from firing while the user types: a key sequence it
// guards goes to the text field, spin box or editable combo box that has the focus, as that
// widget's own key, whenever that widget sits in the same window as the page. An application
// event filter for as long as it lives. GUI thread only.
class TypingShortcutGuard : public QObject
{
public:
    TypingShortcutGuard(QWidget *page, const QList<QKeySequence> &guarded);
    ~TypingShortcutGuard() override;

    // Whether widget takes typed text (a text field, a spin box, an editable combo box, or the
    // line edit inside one of them).
    static bool takesTyping(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_page;
    QList<QKeySequence> m_guarded;
};
