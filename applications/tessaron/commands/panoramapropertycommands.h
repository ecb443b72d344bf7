/*
 * Describes panorama properties as small static types and turns each into an undo command by
 * handing it to SetPanoramaValueCommand. A type supplies the command's text, a mergeable flag and,
 * directly or through PanoramaField, the way the value is read from and written to a panorama. A
 * type can also bring its own records test, which compares the wanted value with the panorama's
 * present one. The types have no data of their own, so what they describe is fixed at compile
 * time.
 */
#pragma once

#include "commands/setpanoramavaluecommand.h"

// The property commands of the panorama properties panel, one class per property.
namespace PanoramaProperty {

// Writes out what the other properties take from PanoramaField. The comparison in records is
// case-sensitive, so going from "Hall" to "hall" counts as a change, while setting "Hall" again
// does not.
struct Name
{
    using Value = QString;
    // QT_TRANSLATE_NOOP only marks the literal for extraction and yields it untranslated, so the
    // text still has to be looked up under the context "PanoramaCommands" before it is shown.
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Name"); }
    static constexpr bool mergeable = false;
    static Value get(const Vesk::Panorama &panorama) { return panorama.name(); }
    static void set(Vesk::Panorama &panorama, const Value &name) { panorama.setName(name); }
    static bool records(const Vesk::Panorama &panorama, const Value &wanted) { return panorama.name() != wanted; }
};

struct BackgroundColour
    : PanoramaField<quint32, &Vesk::Panorama::backgroundColour, &Vesk::Panorama::setBackgroundColour>
{
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Background Colour"); }
    static constexpr bool mergeable = true;
};

struct GridColour : PanoramaField<quint32, &Vesk::Panorama::gridColour, &Vesk::Panorama::setGridColour>
{
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Grid Colour"); }
    static constexpr bool mergeable = true;
};

// A spacing of 0 is never recorded: the grid needs a step.
struct GridSpacing : PanoramaField<quint32, &Vesk::Panorama::gridSpacing, &Vesk::Panorama::setGridSpacing>
{
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Grid Spacing"); }
    static constexpr bool mergeable = true;
    // Found by name on this type, not by virtual dispatch, so it counts only when called through
    // GridSpacing itself. With a present spacing of 20, a wanted 20 or 0 answers false and 25
    // answers true.
    static bool records(const Vesk::Panorama &panorama, const Value &wanted)
    {
        return wanted != 0 && panorama.gridSpacing() != wanted;
    }
};

struct GridSubdivisions
    : PanoramaField<quint32, &Vesk::Panorama::gridSubdivisions, &Vesk::Panorama::setGridSubdivisions>
{
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Grid Subdivisions"); }
    static constexpr bool mergeable = true;
};

struct GridVisible : PanoramaField<bool, &Vesk::Panorama::isGridVisible, &Vesk::Panorama::setGridVisible>
{
    static const char *text() { return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Grid Visibility"); }
    static constexpr bool mergeable = false;
};

struct BackgroundImageScaleMode
    : PanoramaField<qint32, &Vesk::Panorama::backgroundScaleMode, &Vesk::Panorama::setBackgroundScaleMode>
{
    static const char *text()
    {
        return QT_TRANSLATE_NOOP("PanoramaCommands", "Set Panorama Background Image Scale Mode");
    }
    static constexpr bool mergeable = false;
};

} // namespace PanoramaProperty

using SetPanoramaNameCommand = SetPanoramaValueCommand<PanoramaProperty::Name>;
using SetPanoramaBackgroundColourCommand = SetPanoramaValueCommand<PanoramaProperty::BackgroundColour>;
using SetPanoramaGridColourCommand = SetPanoramaValueCommand<PanoramaProperty::GridColour>;
using SetPanoramaGridSpacingCommand = SetPanoramaValueCommand<PanoramaProperty::GridSpacing>;
using SetPanoramaGridSubdivisionsCommand = SetPanoramaValueCommand<PanoramaProperty::GridSubdivisions>;
using SetPanoramaGridVisibleCommand = SetPanoramaValueCommand<PanoramaProperty::GridVisible>;
using SetPanoramaBackgroundImageScaleModeCommand = SetPanoramaValueCommand<PanoramaProperty::BackgroundImageScaleMode>;
