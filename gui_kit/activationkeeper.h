#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// Gives the activation back to the window a dialog or message box came from once it has closed.
// A window manager does this itself; without one (a bare X server, the offscreen platform) no
// window is active afterwards, and the main window's shortcuts stay dead until it is clicked.
// It acts only when the program was active as the dialog closed and no visible window is
// active after it, so it never takes the activation from another program. Installed on the application by the program; GUI thread only.
class ActivationKeeper : public QObject
{
public:
    explicit ActivationKeeper(QObject *parent = nullptr);
    ~ActivationKeeper() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Per dialog shown and not yet hidden (a dialog hides before it goes), the window active
    // when it was shown.
    QHash<QObject *, QPointer<QWidget>> m_cameFrom;
};
