#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QWidgetAction>

class QToolButton;

// A tool bar action whose button opens a popover with a panel (the contents, not owned). The
// action starts enabled exactly when it has contents; disabling it while the panel is shown
// closes the popovers down to the panel's.
class PopoverWidgetAction : public QWidgetAction
{
public:
    PopoverWidgetAction(QWidget *contents, const QKeySequence &shortcut, QObject *parent);
    PopoverWidgetAction(QWidget *contents, QObject *parent);

    QWidget *contents() const { return m_contents; }
    int edge() const { return m_edge; }
    void setEdge(int edge) { m_edge = edge; }

    // Opens the panel on this action's button inside widget, closing other popovers first.
    void showPopoverIn(QWidget *widget);

protected:
    QWidget *createWidget(QWidget *parent) override;
    // Called when one of the action's buttons is clicked.
    virtual void showPopoverFromButton(QToolButton *button);

private:
    void closeWhenDisabled();

    int m_edge = Qt::BottomEdge;
    QKeySequence m_shortcut;
    QPointer<QWidget> m_contents;
};
