/*
 * Brings interface records of older projects up to date, with one function per kind of record.
 * Each tests the project's version first, and some ranges have gaps, so a gate has to be read by
 * itself. The steps walk the records as read and ask for an editable one only when there is
 * something to write. The helpers in the unnamed namespace serve the theme step, and
 * installUpgradeSteps() hands the public functions to the upgrade driver as pointers.
 */
#include "lx_interface/interfaceupgrade.h"

#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacefont.h"
#include "lx_interface/interfacemanagerstate.h"
#include "lx_interface/interfacepage.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfacetheme.h"
#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/interfaceupgradesteps.h"
#include "lx_objects/lazyedit.h"
#include "lx_objects/triggeraction.h"

#include "archive/archive.h"
#include "files/boundedimagereader.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace {

constexpr Archive::ObjectId InterfaceState = 3;
// The id a font assignment holds when it names no font.
constexpr quint32 NoFont = 0xFFFFFFFF;

// The panel theme images are made for.
constexpr int PanelWidth = 480;
constexpr int PanelHeight = 272;
// Images come from outside: larger ones are left as they are rather than decoded.
constexpr int MaxImageSide = 16384;

// Two separate ranges: 111 is due, 112 to 119 are not, 120 to 124 are due again and 125 is not.
bool colourNamesDue(quint16 version)
{
    return version < 112 || (version >= 120 && version <= 124);
}

void nameColours(const InterfaceTheme &theme, LazyEdit<InterfaceTheme> &edit)
{
    for (const auto &[setId, set] : theme.skinSets) {
        if (!set)
            continue;
        for (const auto &[skinName, skin] : set->skins) {
            if (!skin)
                continue;
            for (const auto &[key, property] : skin->properties) {
                // Only values still held as a QColor are rewritten; those that are text already
                // stay. name() gives the form #rrggbb, so pure red becomes "#ff0000" and alpha is
                // not carried over.
                if (!property || property->value.userType() != QMetaType::QColor)
                    continue;
                // The skin in the loop belongs to the theme as read, so its counterpart in the
                // edited theme has to be found by set id and name.
                InterfaceSkin *target = edit.get() ? edit.get()->skin(setId, skinName) : nullptr;
                if (target)
                    target->setValue(key, property->value.value<QColor>().name());
            }
        }
    }
}

// The image scaled to fit the panel as PNG; empty when it is left as it is: it does not decode,
// its size is unknown or beyond what is decoded from outside, or it is no larger than the panel.
QByteArray scaledToPanel(const QByteArray &encoded)
{
    BoundedImageReader reader(encoded, BoundedImageReader::Pictures);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaxImageSide || size.height() > MaxImageSide)
        return {};
    // Compares areas, with 480 x 272 = 130560 pixels as the limit: 600 x 200 has 120000 and stays,
    // although it is wider than the panel. An image with more pixels exceeds the panel on at least
    // one side, so fitting it shrinks it.
    if (qint64(size.width()) * size.height() <= qint64(PanelWidth) * PanelHeight)
        return {};
    // Scaled as it is read: a full-size picture is never held beside its scaled copy.
    const QSize panel = size.scaled(PanelWidth, PanelHeight, Qt::KeepAspectRatio);
    // For a picture of 1920 x 1080 the target is 480 x 270: the width sets the factor of a quarter
    // and the height follows.
    const QImage scaled = reader.read(panel);
    if (scaled.size() != panel)
        return {};
    QByteArray png;
    QBuffer out(&png);
    out.open(QIODevice::WriteOnly);
    if (!scaled.save(&out, "PNG"))
        return {};
    return png;
}

void scaleImages(const InterfaceTheme &theme, LazyEdit<InterfaceTheme> &edit)
{
    for (const auto &[key, image] : theme.imageMap1) {
        if (!image)
            continue;
        const QByteArray png = scaledToPanel(image->data);
        // The emptiness test comes first, so edit.get() is not called for a picture that stays as
        // it is.
        if (!png.isEmpty() && edit.get())
            edit.get()->setImage(key, png);
    }
}

} // namespace

namespace InterfaceUpgrade {

void prunePageSwitchers(quint16 version, int database)
{
    const bool pruning = version < 54 || (version >= 60 && version <= 62);
    // Every version below 14 is in the pruning range too, so a switcher that gets a number has
    // already been found to exist and to belong to this configuration.
    const bool numbering = version < 14;
    if (!pruning && !numbering)
        return;
    Archive::TypedIterator<InterfaceConfiguration> configurations(Archive::objectIterator(DraftelArray::InterfaceConfiguration, database));
    while (configurations.next()) {
        const Archive::ObjectPtr<InterfaceConfiguration> configuration = configurations.current();
        LazyEdit<InterfaceConfiguration> edit(DraftelArray::InterfaceConfiguration, configuration->objectId(), database);
        // Starts again for each configuration. A pruned id uses up no number: of the ids 4, 7 and
        // 9 with 7 removed, 4 becomes number 1 and 9 becomes number 2.
        quint32 number = 1;
        for (const quint32 id : configuration->pageSwitcherIds) {
            if (pruning) {
                const Archive::ObjectPtr<InterfacePageSwitcher> switcher = Archive::findObject(DraftelArray::InterfacePageSwitcher, id, database);
                if (!switcher || switcher->configurationId != configuration->objectId()) {
                    edit.get()->removePageSwitcher(id);
                    continue;
                }
            }
            if (numbering) {
                const Archive::ObjectPtr<InterfacePageSwitcher> switcher = Archive::editObject(DraftelArray::InterfacePageSwitcher, id, database);
                if (switcher)
                    switcher->number = number++;
            }
        }
    }
}

void upgradeInterfaceThemes(quint16 version, int database)
{
    const bool naming = colourNamesDue(version);
    const bool scaling = version < 267;
    if (!naming && !scaling)
        return;
    Archive::TypedIterator<InterfaceTheme> themes(Archive::contextObjectIterator(DraftelArray::InterfaceTheme, database));
    while (themes.next()) {
        const Archive::ObjectPtr<InterfaceTheme> theme = themes.current();
        // Shared by both steps, so their changes go through one edit. A theme without QColor
        // values or oversized pictures never has get() called.
        LazyEdit<InterfaceTheme> edit(DraftelArray::InterfaceTheme, theme->objectId(), database);
        if (naming)
            nameColours(*theme, edit);
        if (scaling)
            scaleImages(*theme, edit);
    }
}

void upgradeInterfaceFonts(quint16 version, int database)
{
    if (version >= 128)
        return;
    Archive::TypedIterator<InterfaceConfiguration> configurations(Archive::objectIterator(DraftelArray::InterfaceConfiguration, database));
    while (configurations.next()) {
        const Archive::ObjectPtr<InterfaceConfiguration> configuration = configurations.current();
        LazyEdit<InterfaceConfiguration> edit(DraftelArray::InterfaceConfiguration, configuration->objectId(), database);
        if (version < 121) {
            // No assignment gives NoFont, which finds no font.
            const Archive::ObjectPtr<InterfaceFont> font = Archive::findObject(DraftelArray::InterfaceFont, configuration->fontId(0), database);
            // Only the font assigned under key 0 is examined, and it goes only when its text1 is
            // exactly "Default". The assignment dropped is the one under the font's own slot.
            if (font && font->text1 == QLatin1String("Default")) {
                Archive::removeObject(DraftelArray::InterfaceFont, font, database);
                edit.get()->setFontId(quint8(font->slot), NoFont);
            }
        }
        for (const auto &[key, id] : configuration->header.fontIds) {
            if (id == NoFont)
                edit.get()->setFontId(key, NoFont);
        }
    }
}

void applyLegacyActionPages(quint16 version, int database)
{
    // Taken before the version test so that the table is empty after every call, even for versions
    // that apply nothing. Otherwise references left by one project could be applied to the next.
    const auto references = CarryOver::pendingActionPageRefs().takeAll();
    // The load parks these references below 59 and at 62 and 63.
    if (!(version < 59 || version == 62 || version == 63))
        return;
    for (const auto &[actionId, pageId] : references) {
        const Archive::ObjectPtr<InterfacePage> page = Archive::findObject(DraftelArray::InterfacePage, pageId, database);
        if (!page)
            continue;
        // Opened only once the page is found, so an action whose page is missing keeps its data.
        // The mask keeps the low 16 bits: page number 5 gives 5, 65537 gives 1.
        const Archive::ObjectPtr<TriggerAction> action = Archive::editObject(DraftelArray::Action, actionId, database);
        if (action)
            action->data.p[0] = page->number & 0xFFFF;
    }
}

void clearNewInterfaceSwitchers(quint16 version, int database)
{
    if (version >= 268)
        return;
    const Archive::ObjectPtr<InterfaceManagerState> state =
        Archive::findObjectInContext(DraftelArray::UserInterfaceState, InterfaceState, database);
    if (!state || state->newInterface().switcherIds.empty())
        return;
    const Archive::ObjectPtr<InterfaceManagerState> edited = Archive::editObject(DraftelArray::UserInterfaceState, InterfaceState, database);
    edited->newInterface().switcherIds.clear();
}

void installUpgradeSteps()
{
    InterfaceUpgradeSteps steps;
    steps.pageSwitchers = &prunePageSwitchers;
    steps.themes = &upgradeInterfaceThemes;
    steps.fonts = &upgradeInterfaceFonts;
    steps.actionPages = &applyLegacyActionPages;
    steps.newInterfaceTemplate = &clearNewInterfaceSwitchers;
    setInterfaceUpgradeSteps(steps);
}

} // namespace InterfaceUpgrade
