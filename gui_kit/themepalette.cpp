/*
 * Turns a text file of colours into palette entries. loadPaletteFile works in a single pass: lines
 * starting with "#" fill a map of colour names, and the other lines look up a role and resolve
 * their colours against that map. A name must therefore stand above the lines that use it;
 * otherwise its text goes to QColor's own parser.
 */
#include "gui_kit/themepalette.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <map>

namespace {

const std::map<QString, QPalette::ColorRole> &roleNames()
{
    static const std::map<QString, QPalette::ColorRole> names{
        {QStringLiteral("window"), QPalette::Window},
        {QStringLiteral("background"), QPalette::Window},
        {QStringLiteral("windowtext"), QPalette::WindowText},
        {QStringLiteral("foreground"), QPalette::WindowText},
        {QStringLiteral("base"), QPalette::Base},
        {QStringLiteral("alternatebase"), QPalette::AlternateBase},
        {QStringLiteral("tooltipbase"), QPalette::ToolTipBase},
        {QStringLiteral("tooltiptext"), QPalette::ToolTipText},
        {QStringLiteral("text"), QPalette::Text},
        {QStringLiteral("highlightedtext"), QPalette::HighlightedText},
        {QStringLiteral("linkvisited"), QPalette::LinkVisited},
        {QStringLiteral("button"), QPalette::Button},
        {QStringLiteral("buttontext"), QPalette::ButtonText},
        {QStringLiteral("brighttext"), QPalette::BrightText},
        {QStringLiteral("light"), QPalette::Light},
        {QStringLiteral("midlight"), QPalette::Midlight},
        {QStringLiteral("dark"), QPalette::Dark},
        {QStringLiteral("mid"), QPalette::Mid},
        {QStringLiteral("shadow"), QPalette::Shadow},
        {QStringLiteral("highlight"), QPalette::Highlight},
        {QStringLiteral("link"), QPalette::Link},
    };
    return names;
}

} // namespace

// The table's keys are all lower case, so lowering the name makes the lookup ignore case.
std::optional<QPalette::ColorRole> paletteRoleForName(const QString &name)
{
    const auto found = roleNames().find(name.toLower());
    if (found == roleNames().end())
        return std::nullopt;
    return found->second;
}

std::optional<QColor> resolvePaletteColour(const QMap<QString, QColor> &named, const QString &text)
{
    const auto found = named.constFind(text);
    // A name from the file wins over QColor's name of the same spelling; if it was defined with an
    // unreadable colour, the result is empty and QColor is not tried.
    if (found != named.constEnd())
        return found->isValid() ? std::optional<QColor>(*found) : std::nullopt;
    const QColor parsed(text);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

void loadPaletteFile(const QString &path, QPalette &palette)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // "Text, black" gives two fields, but "Text,black" stays one and its line is skipped.
    static const QRegularExpression separator(QStringLiteral(",\\s"));
    QMap<QString, QColor> named;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const QStringList fields = line.split(separator, Qt::SkipEmptyParts);
        if (fields.isEmpty() || fields.size() < 2)
            continue;
        if (line.startsWith(QLatin1Char('#'))) {
            // The first definition of a name stays; later ones are ignored.
            if (!named.contains(fields.at(1)))
                named.insert(fields.at(1), QColor(fields.at(0)));
            continue;
        }
        const std::optional<QPalette::ColorRole> role = paletteRoleForName(fields.at(0));
        if (!role)
            continue;
        // QPalette::All includes the disabled group, so this must come before the disabled colour
        // is set. "Text, black, grey" makes the text black everywhere, then grey when disabled;
        // with two fields, disabled widgets get the normal colour too.
        if (const std::optional<QColor> normal = resolvePaletteColour(named, fields.at(1)))
            palette.setBrush(QPalette::All, *role, QBrush(*normal));
        if (fields.size() > 2)
            if (const std::optional<QColor> disabled = resolvePaletteColour(named, fields.at(2)))
                palette.setBrush(QPalette::Disabled, *role, QBrush(*disabled));
    }
}

void loadThemePalette(QPalette &palette)
{
    loadPaletteFile(QStringLiteral("vlmr:/theme/palette.csv"), palette);
}

void initThemeResources()
{
    // The macro declares an external function, so it has to be used outside any namespace.
    Q_INIT_RESOURCE(gui_kit);
}
