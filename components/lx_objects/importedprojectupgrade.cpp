/*
 * Loads an imported project and carries it through a fixed sequence of 27 upgrade steps.
 * openImportedProject loads the database and calls finishImportedProject, which opens a
 * transaction, makes the default objects, runs the steps and commits. The steps share one Upgrade
 * object: some raise flags in it that a later step turns into feature values. An exception
 * anywhere drops the transaction, and openImportedProject then deletes the database too. The
 * carry-over tables are emptied on each way out.
 */
#include "lx_objects/importedprojectupgrade.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/composition.h"
#include "lx_objects/controllerupgrade.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixtureupgrade.h"
#include "lx_objects/group.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/guistateupgrade.h"
#include "lx_objects/importedprojectdatabase.h"
#include "lx_objects/interfaceupgradesteps.h"
#include "lx_objects/iommanagerstate.h"
#include "lx_objects/patchupgrade.h"
#include "lx_objects/pixelmatrix.h"
#include "lx_objects/projectdefaultobjects.h"
#include "lx_objects/referenceupgrade.h"

#include "archive/archive.h"

#include <bitset>

namespace {

constexpr qint32 FindError = 12;

// What the steps of one upgrade share; lives for one call.
struct Upgrade
{
    int database;
    quint16 version;
    // Held by reference, so the handler must outlive the upgrade call.
    const ImportedProjectUpgrade::MessageHandler &messages;
    // Raised by steps 19, 23 and 25 and never lowered; step 26 turns it into feature 35.
    bool contentTargets = false;
    // Raised by steps 24 and 25; step 26 turns it into feature 34.
    bool triggerSources = false;
    std::bitset<40> controllersWithUniverse;
    Archive::ObjectPtr<GuiFeatures> features;

    // Fetched for editing on first use only, so a project no gate touches stays untouched.
    GuiFeatures &guiFeatures()
    {
        if (!features)
            features = Archive::editObject(DraftelArray::Misc, 2, database);
        // A missing features object ends the upgrade with an exception, since the switches would
        // have nowhere to go.
        if (!features)
            throw Archive::archive_exception(FindError, 2, DraftelArray::Misc, database);
        return *features;
    }
};

// Looks the object up first, so a project without it passes through with no edit.
template <typename T>
void removeIfPresent(Archive::ArrayId arrayId, Archive::ObjectId id, int database)
{
    const Archive::ObjectPtr<T> object = Archive::findObject(arrayId, id, database);
    if (object)
        Archive::removeObject(arrayId, object, database);
}

void removeGroupFour(Upgrade &u)
{
    if (u.version < 27)
        removeIfPresent<Group>(DraftelArray::Group, 4, u.database);
}

void removeIoMManagerState(Upgrade &u)
{
    if (u.version < 141)
        removeIfPresent<IoMManagerState>(DraftelArray::UserInterfaceState, 10, u.database);
}

// This and the similar wrappers below give the upgrade functions one common signature, so that the
// Steps table can hold them.
void fixtureModels(Upgrade &u)
{
    FixtureUpgrade::upgradeFixtureModels(u.version, u.database);
}

void groupModelKeys(Upgrade &u)
{
    FixtureUpgrade::upgradeGroupModelKeys(u.version, u.database);
}

// The only step that is handed the message handler, so the user's notice can come from nowhere
// else.
void colourFunctions(Upgrade &u)
{
    FixtureUpgrade::addColourFunctions(u.version, u.database, u.messages);
}

void pixelMatrixCells(Upgrade &u)
{
    PatchUpgrade::prunePixelMatrixCells(u.version, u.database);
}

// Gets no saved version, so what it does has to follow from the database alone.
void patchesToUniverseSize(Upgrade &u)
{
    PatchUpgrade::prunePatchesToUniverseSize(u.database);
}

void pixelMatrixMaps(Upgrade &u)
{
    refreshPixelMatrices(u.database);
}

void projectController(Upgrade &u)
{
    ControllerUpgrade::repairProjectController(u.database);
}

void sceneLevels(Upgrade &u)
{
    FixtureUpgrade::upgradeSceneLevels(u.version, u.database);
}

void pixtureContainers(Upgrade &u)
{
    PatchUpgrade::upgradePixtureContainers(u.version, u.database);
}

void controllerCompositions(Upgrade &u)
{
    ControllerUpgrade::createControllerCompositions(u.version, u.database);
}

void legacyAdjustments(Upgrade &u)
{
    ControllerUpgrade::createLegacyAdjustments(u.version, u.database);
}

void controllerUniverses(Upgrade &u)
{
    ControllerUpgrade::addControllerUniverses(u.version, u.database, u.controllersWithUniverse);
}

void daliGroups(Upgrade &u)
{
    GuiStateUpgrade::upgradeDaliGroups(u.version, u.database);
}

void guiStates(Upgrade &u)
{
    GuiStateUpgrade::upgradeGuiStates(u.version, u.database);
}

// Without the interface library no interface record loads, so there is nothing to change.
void interfaceStep(InterfaceUpgradeSteps::Step InterfaceUpgradeSteps::*step, Upgrade &u)
{
    // The member pointer selects one slot of the step table, which lets four wrappers share this
    // check for an empty slot.
    const InterfaceUpgradeSteps steps = interfaceUpgradeSteps();
    if (steps.*step)
        (steps.*step)(u.version, u.database);
}

void pageSwitchers(Upgrade &u)
{
    interfaceStep(&InterfaceUpgradeSteps::pageSwitchers, u);
}

void actionPages(Upgrade &u)
{
    interfaceStep(&InterfaceUpgradeSteps::actionPages, u);
}

void actionCompositions(Upgrade &u)
{
    ReferenceUpgrade::applyLegacyActionCompositions(u.version, u.database);
}

void interfaceThemes(Upgrade &u)
{
    interfaceStep(&InterfaceUpgradeSteps::themes, u);
}

void interfaceFonts(Upgrade &u)
{
    interfaceStep(&InterfaceUpgradeSteps::fonts, u);
}

void fixtureReferences(Upgrade &u)
{
    // Only ever sets the flag: a false result must not wipe out what another step found.
    if (ReferenceUpgrade::convertFixtureReferences(u.version, u.database))
        u.contentTargets = true;
}

void frameArrayTargets(Upgrade &u)
{
    ReferenceUpgrade::linkFrameArraysToTargets(u.version, u.database);
}

void triggers(Upgrade &u)
{
    if (ReferenceUpgrade::upgradeTriggers(u.version, u.database))
        u.triggerSources = true;
}

void triggerActions(Upgrade &u)
{
    const ReferenceUpgrade::ScanResult found = ReferenceUpgrade::scanTriggerActions(u.version, u.database);
    // Combined with or, so findings of steps 19, 23 and 24 survive a scan that finds nothing.
    u.contentTargets = u.contentTargets || found.contentTargets;
    u.triggerSources = u.triggerSources || found.triggerSources;
}

void scanCompositionContentTargets(Upgrade &u)
{
    // One content target is enough, so the walk over the compositions is skipped when step 19 has
    // already found one. Projects from version 200 on are not scanned here.
    if (u.version >= 200 || u.contentTargets)
        return;
    Archive::ObjectIterator compositions = Archive::objectIterator(DraftelArray::Composition, u.database);
    while (compositions.next()) {
        const Archive::ObjectPtr<Composition> composition = compositions.current();
        if (!composition)
            continue;
        // Tests indexes 2 to 7 and leaves both loops at the first hit.
        for (quint8 index = 2; index <= 7; ++index) {
            if (composition->hasContentTarget(index)) {
                u.contentTargets = true;
                return;
            }
        }
    }
}

void adjustGuiFeatures(Upgrade &u)
{
    // Features 34 and 35 take 0 or 2, so 2 is their value for on. setFeature changes only ids the
    // object holds and adds none.
    if (u.triggerSources)
        u.guiFeatures().setFeature(34, 2);
    if (u.contentTargets)
        u.guiFeatures().setFeature(35, 2);
    // The version is tested first because guiFeatures opens the object for editing; the other
    // order would touch projects that need nothing. A project at version 180 with feature 32 at 0
    // gets 1 there and 1 in feature 37, one at 200 only the latter, and one at 259 neither.
    if (u.version < 190 && u.guiFeatures().feature(32) == 0)
        u.guiFeatures().setFeature(32, 1);
    if (u.version < 259)
        u.guiFeatures().setFeature(37, 1);
}

using Step = void (*)(Upgrade &);

// The order matters: later steps see what earlier ones made, and the content-target and
// trigger-source flags are set by steps 19, 23, 24 and 25 before step 26 reads them.
const Step Steps[] = {
    removeGroupFour,               // 1
    removeIoMManagerState,         // 2
    fixtureModels,                 // 3
    groupModelKeys,                // 4
    pixelMatrixCells,              // 5
    patchesToUniverseSize,         // 6
    pixelMatrixMaps,               // 7
    projectController,             // 8
    colourFunctions,               // 9
    sceneLevels,                   // 10
    pixtureContainers,             // 11
    daliGroups,                    // 12
    guiStates,                     // 13
    pageSwitchers,                 // 14
    actionPages,                   // 15
    actionCompositions,            // 16
    interfaceThemes,               // 17
    interfaceFonts,                // 18
    fixtureReferences,             // 19
    controllerCompositions,        // 20
    legacyAdjustments,             // 21
    frameArrayTargets,             // 22
    scanCompositionContentTargets, // 23
    triggers,                      // 24
    triggerActions,                // 25
    adjustGuiFeatures,             // 26
    controllerUniverses,           // 27
};
// Stops the build when a step is added or removed, as a reminder to renumber the comments that
// refer to steps by number.
static_assert(sizeof(Steps) / sizeof(Steps[0]) == 27, "the upgrade has 27 steps");

} // namespace

void upgradeImportedProject(int database, quint16 savedVersion, const ImportedProjectUpgrade::MessageHandler &messages)
{
    // The values are matched to the fields by position, so a new field in Upgrade has to be added
    // here in the same place.
    Upgrade upgrade{database, savedVersion, messages, false, false, {}, {}};
    for (const Step step : Steps)
        step(upgrade);
}

namespace ImportedProjectUpgrade {

CarryOverGuard::~CarryOverGuard()
{
    CarryOver::clearAll();
}

void finishImportedProject(int database, quint16 savedVersion, const MessageHandler &messages)
{
    // Declared before the transaction and therefore destroyed after it: the tables are emptied
    // once the edit has been committed or dropped.
    CarryOverGuard guard;
    Archive::EditTransaction transaction(database);
    // Made before the steps run, so that a step can find and edit a default object, and inside the
    // transaction, so that they vanish with it on failure.
    createProjectDefaultObjects(database);
    upgradeImportedProject(database, savedVersion, messages);
    transaction.commit();
}

int openImportedProject(const QString &path, const MessageHandler &messages, ProgressReporter *progress)
{
    // Covers a load that throws, when the guard in finishImportedProject does not exist yet.
    CarryOverGuard guard;
    // Whatever an earlier import left behind must not reach this one.
    CarryOver::clearAll();
    quint16 savedVersion = 0;
    const int database = ImportedProjectDatabase::load(path, progress, &savedVersion);
    // Starts after the load because a failed load deletes its own database; deleting here is
    // needed only when finishing fails.
    try {
        finishImportedProject(database, savedVersion, messages);
    } catch (...) {
        Archive::deleteDatabase(database);
        throw;
    }
    return database;
}

} // namespace ImportedProjectUpgrade
