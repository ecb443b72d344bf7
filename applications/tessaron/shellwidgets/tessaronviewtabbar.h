#pragma once

#include "gui_kit/abstractviewtabbar.h"
#include "gui_kit/translatablewidget.h"

#include <QString>

// The view bar of a main window: Controllers, Panorama, Schedule and Override, chosen with F1 to
// F4 while the window is active. The bar is ready when constructed: every tab available and
// visible, none current, pop-out off. The GUI manager drives availability, visibility, the
// current tab and pop-out, and listens to the base's signals; this class only fills the tabs.
class TessaronViewTabBar : public TranslatableWidget<AbstractViewTabBar, Ui::NoForm>
{
    Q_OBJECT

public:
    enum View { Controllers, Panorama, Schedule, Override, ViewCount };

    explicit TessaronViewTabBar(QWidget *parent = nullptr);

    // The translated name of a view (window titles use it too); empty outside the four.
    static QString viewName(int view);
    // The icon of a tab at a user access level (0 Admin, 1 Schedule, 2 Override, 255 nobody
    // logged in): a lower level sees the views it may not edit with a lock. Empty outside the
    // four tabs.
    static QString iconPath(int view, int accessLevel);

    // A window keeps the icons of the level current when it was built.
    void setAccessIcons(int level);

protected:
    void initTabs() override;
    void retranslate() override;

private:
    void retranslateTabs();
};
