/*
 * Applies the look in order of dependence: resources and search path first, since theme files are
 * found through them, then style, palette and font.
 */
#include "gui_kit/themeinstallation.h"

#include "gui_kit/orvikstyle.h"
#include "gui_kit/theme.h"
#include "gui_kit/themepalette.h"

#include <QApplication>
#include <QDir>

void installTheme(bool dark)
{
    initThemeResources();
    QDir::setSearchPaths(QStringLiteral("vlmr"),
                         {dark ? QStringLiteral(":/dark") : QStringLiteral(":/light"), QStringLiteral(":/")});
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // The application owns and deletes the style.
    auto *style = new OrvikStyle;
    QApplication::setStyle(style);
    QApplication::setPalette(style->standardPalette());
    // Has to follow the creation of the style, as fontApplication is a default font until then.
    QApplication::setFont(fontApplication);
}
