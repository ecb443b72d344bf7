/*
 * Builds the close icon on the first call, from files under the "vlmr:" search path, and returns
 * the same static object from then on.
 */
#include "gui_kit/themeicons.h"

const QIcon &closeTabIcon()
{
    static const QIcon icon = [] {
        QIcon result;
        result.addFile(QStringLiteral("vlmr:/theme/images/close_tab_normal.svg"), QSize(), QIcon::Normal, QIcon::Off);
        result.addFile(QStringLiteral("vlmr:/theme/images/close_tab_down.svg"), QSize(), QIcon::Normal, QIcon::On);
        result.addFile(QStringLiteral("vlmr:/theme/images/close_tab_hover.svg"), QSize(), QIcon::Active, QIcon::Off);
        return result;
    }();
    return icon;
}
