#pragma once

#include <QToolBar>

class QMenu;
class ToolButtonNoMenuArrow;

// The toolbar at the right of a main window's header row. Actions come and go while it is shown
// (the issues action appears with the first issue), so it lays itself out again at once instead
// of on the next turn of the event loop, where a half-laid-out bar would flash.
class MainToolbar : public QToolBar
{
    Q_OBJECT

public:
    explicit MainToolbar(QWidget *parent = nullptr);

    // The button that opens the main menu, added after the actions present now.
    ToolButtonNoMenuArrow *addMenuButton(QMenu *menu);

protected:
    void actionEvent(QActionEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();

    ToolButtonNoMenuArrow *m_menuButton = nullptr;
};
