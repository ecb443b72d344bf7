/*
 * Builds records through factories: placements() pairs an array and an object id with a function
 * that makes the record, so nothing is constructed until a test calls make(). The larger records
 * are filled by helpers, and sampleLook() serves both the scene and the first cue of the cue list.
 * Values are set away from the defaults where a lost field would otherwise go unnoticed. Several
 * records refer to each other by id, so ids and references have to be changed together.
 */
#pragma once

// One populated record of every stored class of an imported project, with the array and object
// id it lives under, for tests that store, load or damage them all.

#include "lx_interface/fontdata.h"
#include "lx_interface/interfacebutton.h"
#include "lx_interface/interfaceclock.h"
#include "lx_interface/interfacecolourpicker.h"
#include "lx_interface/interfaceconfiguration.h"
#include "lx_interface/interfacefont.h"
#include "lx_interface/interfacekeypad.h"
#include "lx_interface/interfacelabel.h"
#include "lx_interface/interfacemanagerstate.h"
#include "lx_interface/interfacepage.h"
#include "lx_interface/interfacepageswitcher.h"
#include "lx_interface/interfaceslider.h"
#include "lx_interface/interfacetheme.h"
#include "lx_objects/adjustment.h"
#include "lx_objects/audiobuses.h"
#include "lx_objects/browserstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/crossfadepath.h"
#include "lx_objects/cuelist.h"
#include "lx_objects/custompreset.h"
#include "lx_objects/customproperties.h"
#include "lx_objects/daliinterface.h"
#include "lx_objects/daliprojectproperties.h"
#include "lx_objects/daliscene.h"
#include "lx_objects/daliviewstate.h"
#include "lx_objects/dimmercurve.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/ethernetsources.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixtureinstance.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/function.h"
#include "lx_objects/fxtable.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/iominstance.h"
#include "lx_objects/iommanagerstate.h"
#include "lx_objects/iomodule.h"
#include "lx_objects/iomodulemetatypes.h"
#include "lx_objects/iomtypetracker.h"
#include "lx_objects/kinetpowersupply.h"
#include "lx_objects/layout.h"
#include "lx_objects/layoutmanagerstate.h"
#include "lx_objects/nonlocalcontrolleraddresses.h"
#include "lx_objects/patchviewstate.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/pixelmatrixviewstate.h"
#include "lx_objects/pixturecontainer.h"
#include "lx_objects/pixturegroup.h"
#include "lx_objects/projectproperties.h"
#include "lx_objects/projectprovenance.h"
#include "lx_objects/projectreplication.h"
#include "lx_objects/remotedevice.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/resourcekeys.h"
#include "lx_objects/scene.h"
#include "lx_objects/textslotvalues.h"
#include "lx_objects/timecodebuses.h"
#include "lx_objects/timeline.h"
#include "lx_objects/timelineviewstate.h"
#include "lx_objects/trigger.h"
#include "lx_objects/triggeraction.h"
#include "lx_objects/triggercondition.h"
#include "lx_objects/triggerscript.h"
#include "lx_objects/triggerviewstate.h"
#include "lx_objects/universe.h"
#include "lx_objects/userinterfacestate.h"
#include "lx_objects/webinterfaceproperties.h"

#include <QList>

#include <functional>

namespace SampleRecords {

// Ids are unique only within an array: the timeline and the cue list both use 14. Look a record up
// by array and id together.
struct Placement
{
    quint32 array;
    quint32 objectId;
    // Gives a new record on each call, as a plain pointer to the common base. The caller takes
    // ownership, so a test can make, store and damage its own copy without touching another's.
    std::function<Archive::ObjectBase *()> make;
    bool persistent = true; // false in the transient arrays, which a save leaves out
};

// Elements of the kinds whose payloads embed records, each changed from its defaults.
inline void addSampleFragments(Timeline &timeline)
{
    // One fragment is added for each kind listed. To cover a further payload, add its kind here
    // and fill any part the block below does not set yet.
    for (qint32 kind : {0, 8, 9, 14, 200, 203, 206, 208, 209, 210, 211, 216, 218, 250}) {
        auto fragment = std::make_unique<TimelineFragment>();
        TimelineEl &el = fragment->el;
        // The key's eight bytes are given in storage order, lowest first.
        el.targets.insert(FixOrGroupKey{{{4, 0, 7, 0, 0, 0, 0, 0}}});
        // Two colours that differ in each component, so swapped components or swapped entries
        // change the stored bytes.
        el.part.colours = {RGBData{1, 2, 3, 4, 5, 31}, RGBData{6, 7, 8, 9, 10, 1}};
        // The kind has to be set before payload() is asked for, because the payload goes with the
        // kind. The null test below covers a kind that has none.
        el.part.setKind(kind);
        if (TimelineElPayload *p = el.part.payload()) {
            // The same parts are filled whatever the kind, so the block needs no case for each
            // one.
            for (quint32 &value : p->values)
                value = 2;
            p->contour.type = 4;
            p->namedValues = {{QStringLiteral("n"), 1}};
            PresetValue value;
            // Gives the value a type before it is stored, so that the parameter map holds a typed
            // value and not just a default one.
            value.setValueType(4);
            p->parameters.values[QStringLiteral("g")] = value;
            p->text.parts = {{1, QStringLiteral("part")}};
            // The image is described twice, by these fields and by the pixels themselves. Width,
            // height and format have to stay in step with the 2 by 2 ARGB32 image assigned below.
            p->particles.image.width = 2;
            p->particles.image.height = 2;
            p->particles.image.format = Image::FormatARGB32;
            p->particles.image.pixels = Image(2, 2, Image::FormatARGB32);
        }
        fragment->frameArray = 3;
        // The fragment is complete before it is handed over. The reference el points into it, so
        // neither is used after this call.
        timeline.insertFragment(fragment);
    }
    // These containers belong to the timeline itself, not to a fragment, and would otherwise stay
    // empty and leave their entry format untested.
    timeline.pairIndexA.insert(1, 2);
    timeline.texts[4] = QStringLiteral("t");
    // The index operators create what is missing: waypoints gets an entry 2, and that gets a point
    // 3 with default values.
    timeline.waypoints[2].points[3] = WaypointPoint();
}

inline Look sampleLook()
{
    // Covers each container of a look: elements, key maps, sequences and fragments.
    Look look;
    look.setPackedCode(Look::SceneCode);
    // One element for each of three variants, in this order. The value 300 does not fit in one
    // byte, so storing it too narrowly would show.
    for (quint8 variant : {4, 6, 11}) {
        Lkel element;
        element.variant = variant;
        element.lastValue = 300;
        look.elements.push_back(element);
    }
    // Creates key map 1 and its entry 2 on the way. The bit vector has nine bits, one more than a
    // byte, so its size cannot be rounded to whole bytes unnoticed.
    look.keyMaps[1].entries[2] = {{3, bitvector(9, 1)}};
    // The sequence has to exist before it is indexed on the next line.
    look.sequences.resize(1);
    look.sequences[0].steps[1] = {2, 3};
    LookFragment fragment;
    // Kind 203 also appears among the timeline's fragments, but here its payload keeps the values
    // that setKind() leaves.
    fragment.el.part.setKind(203);
    look.appendFragment(fragment);
    return look;
}

// A theme with a value of every stored part.
inline InterfaceTheme *sampleTheme()
{
    auto *theme = new InterfaceTheme;
    theme->name = QStringLiteral("Dark");
    // Both images are used without being created here, so they come with a new theme. The maps
    // further down start empty and need an image made for them.
    theme->image1->setData("png");
    // An image that is present but has no bytes, next to one that has some.
    theme->image2->setData("");
    auto image = std::make_shared<ImageData>();
    image->setData("map");
    // The same image object goes into two maps, so the theme holds a shared image and not two
    // equal ones.
    theme->imageMap1[1] = image;
    theme->imageMap4[2] = image;
    theme->keyIdSets[SkinPropertyKey{1, QStringLiteral("k")}] = {4, 5};
    auto set = std::make_shared<InterfaceSkinSet>();
    // The id repeats the key 3 under which the set is stored at the end. Change both together.
    set->id = 3;
    auto skin = std::make_unique<InterfaceSkin>();
    skin->name = QStringLiteral("Default");
    // The property is made for the Int type, so the value given below has to be an integer.
    auto property = SkinProperty::make(SkinProperty::Int);
    property->key = QStringLiteral("borderWidth");
    property->caption = QStringLiteral("Border width");
    property->value = 2;
    // Reading the key in the same statement is fine, because std::move() is only a cast and the
    // pointer gives up its property when the assignment runs. After this line property is empty.
    // The skin is stored under its name in the same way.
    skin->properties[property->key] = std::move(property);
    set->skins[skin->name] = std::move(skin);
    theme->skinSets[3] = set;
    theme->texts[1] = QStringLiteral("t");
    // A value nested two levels deep, under the number 1 and then the name fontSize. Both levels
    // are created here.
    theme->values[1][QStringLiteral("fontSize")] = 20;
    return theme;
}

// One record of every class in its array (misc records under their fixed ids).
inline QList<Placement> placements()
{
    // Entries with three values keep persistent at true; the cue list alone passes false. The font
    // and the project replication take a new random uuid on each make(), so compare a loaded
    // record with the very object that was stored, not with a second one. For the built-in curve,
    // path and table, the id in the entry and the argument of makeBuiltIn() have to agree.
    return {
        {DraftelArray::Misc, 4, [] { auto *r = new AudioBuses; r->buses[2].enabled = true; return r; }},
        {DraftelArray::Misc, 5, [] { auto *r = new EthernetSources; r->sources[1].address = 7; return r; }},
        {DraftelArray::Misc, 10, [] { auto *r = new CustomProperties; r->categories[1][QStringLiteral("p")][2] = QString(); return r; }},
        {DraftelArray::Misc, 13, [] { auto *r = new NonLocalControllerAddresses; r->addresses.insert(QString()); return r; }},
        {DraftelArray::Function, 0, [] { auto *r = new Function; r->name = QStringLiteral("Intensity"); r->functionFlags = 9; return r; }},
        {DraftelArray::Fixture, 3, [] { auto *r = new Fixture; r->name = QStringLiteral("Par"); r->isDali = true; return r; }},
        {DraftelArray::FixtureElement, 8, [] { auto *r = new FixtureElement; r->fixtureId = 3; return r; }},
        {DraftelArray::FixtureInstance, 0, [] { auto *r = new FixtureInstance; r->text1 = QStringLiteral("i"); return r; }},
        {DraftelArray::Group, 0, [] { auto *r = new Group; r->insertMember(FixOrGroupKey::group(1), -1); return r; }},
        {DraftelArray::PixelMatrix, 2, [] { auto *r = new PixelMatrix; r->number = 5; return r; }},
        {DraftelArray::Controller, 39, [] { auto *r = new Controller; r->setKind(5); r->setKindValue(12, 1); return r; }},
        {DraftelArray::Universe, 9999, [] { UniverseKey key; key.kind = 16; return new Universe(39, key); }},
        {DraftelArray::FixtureModel, 1, [] { auto *r = new FixtureModel; r->elements.resize(3); return r; }},
        {DraftelArray::Composition, 99, [] { auto *r = new Composition; r->addInstance(0, QSize(8, 8), QPointF()); return r; }},
        {DraftelArray::PixtureContainer, 1, [] { auto *r = new PixtureContainer; r->addPixture(-1, Pixture(), nullptr); return r; }},
        {DraftelArray::Adjustment, 0, [] { auto *r = new Adjustment; r->setSize(QSize(3, 3)); r->mask.reset(r->size, 1, 2); return r; }},
        {DraftelArray::PixtureGroup, 0, [] { auto *r = new PixtureGroup; r->pixtureIndices = {0}; return r; }},
        {DraftelArray::Misc, 7, [] { return new TriggerDirectory; }},
        {DraftelArray::Misc, 8, [] { return new DaliSceneDirectory; }},
        {DraftelArray::Misc, 9, [] { return new DaliProjectProperties; }},
        {DraftelArray::Misc, 14, [] { return new IoMTypeTracker; }},
        {DraftelArray::DaliInterface, 1, [] { auto *r = new DaliInterface; r->groups[1].members.set(3); return r; }},
        {DraftelArray::DaliScene, 2, [] { auto *r = new DaliScene; r->levels[1] = 2; return r; }},
        {DraftelArray::Trigger, 3, [] { auto *r = new Trigger; r->event.setType(33); return r; }},
        {DraftelArray::Condition, 4, [] { auto *r = new TriggerCondition; r->data.setType(14); return r; }},
        {DraftelArray::Action, 5, [] { auto *r = new TriggerAction; r->data.setType(44); r->data.p[3] = 1; return r; }},
        {DraftelArray::RemoteDevice, 6, [] { auto *r = new RemoteDevice; r->key.type = 107; r->entries.resize(32); return r; }},
        {DraftelArray::KinetPowerSupply, 7, [] { return new KinetPowerSupply; }},
        {DraftelArray::Layout, 8, [] { auto *r = new Layout; r->name = QStringLiteral("L"); return r; }},
        {DraftelArray::TriggerScript, 9, [] { auto *r = new TriggerScript; r->script = QStringLiteral("x = 1"); return r; }},
        {DraftelArray::IoModule, 10, [] {
             auto *r = new IoModule;
             // Wraps a custom type in the variant, so storing this record goes beyond the types
             // QVariant knows by itself.
             r->values[QStringLiteral("v")] = QVariant::fromValue(SerialResource());
             return r;
         }},
        {DraftelArray::IoModuleInstance, 11, [] { return new IoMInstance; }},
        {DraftelArray::Scene, 12, [] { auto *r = new Scene; r->look = sampleLook(); r->daliElements[3].values[1] = 2; return r; }},
        {DraftelArray::CustomPreset, 13, [] {
             auto *r = new CustomPreset;
             // The index operator adds the parameter b, which then gets a type and no explicit
             // value.
             r->parameters.values[QStringLiteral("b")].setValueType(2);
             return r;
         }},
        {DraftelArray::Timeline, 14, [] { auto *r = new Timeline; addSampleFragments(*r); return r; }},
        {DraftelArray::Cuelist, 14, [] {
             auto *r = new Cuelist;
             Cue cue;
             // The cue is filled first, because the list below takes a copy of it and later
             // changes would not reach the record.
             cue.look = sampleLook();
             // Two macros, of which only the second gets a type, so a default macro and a typed
             // one are stored side by side.
             cue.macros.resize(2);
             cue.macros[1].setMacroType(CueMacro::AddressType);
             // A full cue followed by a default one, which covers the empty case and the step from
             // one cue to the next.
             r->cues = {cue, Cue()};
             return r;
         }, false},
        {DraftelArray::Dimmercurve, 5, [] { return DimmerCurve::makeBuiltIn(5); }},
        {DraftelArray::Crossfadepath, 7, [] { return CrossfadePath::makeBuiltIn(7); }},
        {DraftelArray::Fxtable, 17, [] { return FxTable::makeBuiltIn(17); }},
        {DraftelArray::Misc, 0, [] { auto *r = new ProjectProperties; r->textF = QStringLiteral("f"); r->location.gmtOffset = -60; return r; }},
        {DraftelArray::Misc, 2, [] { auto *r = new GuiFeatures; r->setFeature(36, 1); return r; }},
        {DraftelArray::Misc, 3, [] { auto *r = new TimecodeBuses; r->buses[1].valueA = 3; return r; }},
        {DraftelArray::Misc, 6, [] { auto *r = new WebInterfaceProperties; r->entries[QStringLiteral("a")].data = "b"; return r; }},
        {DraftelArray::Misc, 11, [] { auto *r = new TextSlotValues; r->values[QStringLiteral("s")] = QStringLiteral("v"); return r; }},
        {DraftelArray::Misc, 15, [] { auto *r = new ProjectProvenance; r->entries[1].textA = QStringLiteral("t"); return r; }},
        {DraftelArray::ProjectReplication, 0, [] { auto *r = new ProjectReplication; r->uuid = QUuid::createUuid(); return r; }},
        {DraftelArray::InterfaceConfiguration, 1, [] {
             auto *r = new InterfaceConfiguration;
             // Font id 3 is just a value here, as the only interface font in this list has id 1.
             // The page id below does lead to a record in the list.
             r->header.fontIds[2] = 3;
             r->pageIds = {1};
             return r;
         }},
        {DraftelArray::InterfacePage, 1, [] { auto *r = new InterfacePage; r->controlIds = {1, 2}; r->navigationButtons.buttons = {1}; return r; }},
        {DraftelArray::InterfaceControl, 1, [] { auto *r = new InterfaceButton; r->actionKind = 3; return r; }},
        {DraftelArray::InterfaceControl, 2, [] { auto *r = new InterfaceSlider; r->rangeMode = 0; return r; }},
        {DraftelArray::InterfaceControl, 3, [] { return new InterfaceColourPicker; }},
        {DraftelArray::InterfaceControl, 4, [] { return new InterfaceKeypad; }},
        {DraftelArray::InterfaceControl, 5, [] { return new InterfaceLabel; }},
        {DraftelArray::InterfaceControl, 6, [] { auto *r = new InterfaceButton; r->actionKind = 6; r->actionWord = 50; return r; }},
        {DraftelArray::InterfaceControl, 7, [] { return new InterfaceClock; }},
        {DraftelArray::InterfacePageSwitcher, 1, [] {
             auto *r = new InterfacePageSwitcher;
             r->name = QStringLiteral("Bar");
             r->pageIds = {1};
             // Points to the interface configuration placed under id 1, in place of the 0xFFFFFFFF
             // a new switcher starts with. The page id 1 is likewise a page in this list.
             r->configurationId = 1;
             return r;
         }},
        {DraftelArray::InterfaceTheme, 1, [] { return sampleTheme(); }},
        {DraftelArray::InterfaceFont, 1, [] { auto *r = new InterfaceFont; r->slot = 2; r->uuid = QUuid::createUuid(); return r; }},
        {DraftelArray::DynamicTextFont, 1, [] {
             auto *r = new FontData;
             BitmapGlyph glyph;
             glyph.width = 2;
             // Four bits for a glyph 2 wide in a font of height 2. One bit is set, so there is one
             // level; changing the width, the height or the set bits means adjusting the mask and
             // levels too.
             glyph.mask = bitvector(4);
             glyph.mask.set(1);
             glyph.levels = {9};
             r->bitmap.glyphs[65] = glyph;
             r->bitmap.height = 2;
             return r;
         }},
        {DraftelArray::Misc, 1, [] {
             // This class is stored as a misc record under id 1. The array that bears its name
             // holds other view states instead, a different class under each id from 0 to 11.
             auto *r = new UserInterfaceState;
             // Refers to group 2, while the group in this list has id 0, so the reference leads to
             // no record here.
             r->keyFlags.push_back({FixOrGroupKey::group(2), true});
             r->layoutTabs.tabs = {1};
             r->exportSelections[1] = {QStringLiteral("s")};
             return r;
         }},
        {DraftelArray::UserInterfaceState, 0, [] { auto *r = new ColourDataState; r->listA = {1}; return r; }},
        {DraftelArray::UserInterfaceState, 1, [] { auto *r = new BrowserState; r->paths.insert(BrowserModelPath{QByteArray(8, 1)}); return r; }},
        {DraftelArray::UserInterfaceState, 2, [] { auto *r = new LayoutManagerState; r->setTabs({8}); r->setViewZoom(8, 50); return r; }},
        {DraftelArray::UserInterfaceState, 3, [] {
             auto *r = new InterfaceManagerState;
             r->setTabs({1});
             // The index operator adds new page 3, and the name makes it differ from a default
             // page.
             r->newPages[3].name = QStringLiteral("p");
             return r;
         }},
        {DraftelArray::UserInterfaceState, 4, [] { auto *r = new ReportWidgetState; r->tables.resize(1); r->tables[0][1] = {2, 3}; return r; }},
        {DraftelArray::UserInterfaceState, 5, [] { auto *r = new ExportWizardState; r->selections[2] = {QStringLiteral("x")}; return r; }},
        {DraftelArray::UserInterfaceState, 6, [] { auto *r = new PixelMatrixViewState; r->setViewPosition(2, QPointF(1, 2)); return r; }},
        {DraftelArray::UserInterfaceState, 7, [] { auto *r = new DaliViewState; r->setTabs({1}); r->setCurrentTab(1); return r; }},
        {DraftelArray::UserInterfaceState, 8, [] {
             auto *r = new TimelineViewState;
             // Stores a default transform under 14, the id of the timeline in this list. The
             // entry's presence is what counts, not its values.
             r->transforms[14] = {};
             // The two lists get different numbers, so mixing them up on loading would show.
             r->listA = {5};
             r->listB = {6};
             return r;
         }},
        {DraftelArray::UserInterfaceState, 9, [] { auto *r = new TriggerViewState; r->listA = {-1}; r->editors[9] = {}; return r; }},
        {DraftelArray::UserInterfaceState, 10, [] { auto *r = new IoMManagerState; r->setTabs({3}); return r; }},
        {DraftelArray::UserInterfaceState, 11, [] { return new PatchViewState; }},
    };
}

} // namespace SampleRecords
