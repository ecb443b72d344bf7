#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;

// Why a field refused what was typed, kept on the field until the user types in it again: a line
// of its own under the field, the field's tool tip and its accessible description, so that the
// reason is seen after the focus has moved on and a screen reader hears it. The line takes its room
// in the field's layout, so it covers no other control; a field outside any layout gets it beside
// or under it, above the window's other widgets. One per field, hidden while there is no reason.
// GUI thread only.
class FieldRefusal : public QLabel
{
    Q_OBJECT

public:
    // Shows reason on field in place of any earlier one; an empty reason clears it.
    static void show(QWidget *field, const QString &reason);
    static void clear(QWidget *field);
    // The reason shown on field, empty when there is none.
    static QString reason(const QWidget *field);
    // Return or Enter on field, read by take (false: the typed text is refused): a refused text
    // spends the key, so that a dialog's default button does not take the old value, and is
    // selected to be typed over. True when the key is spent.
    static bool spendsRefusedReturn(QWidget *field, QKeyEvent *event, const std::function<bool()> &take);
    // The focus-out of a field that puts its value back as it leaves (a spin box): leave is its
    // own, run as it is when the text was taken, else with the refused text kept as typed.
    static void leaveKeepingRefusedText(QLineEdit *edit, bool taken, const std::function<void()> &leave);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FieldRefusal(QWidget *field);
    static FieldRefusal *of(const QWidget *field);
    void setReason(const QString &reason);
    bool takeRoom();
    void place();
    void announce();

    QPointer<QWidget> m_field;
    QString m_toolTip;
    QString m_description;
    bool m_inLayout = false;
};
