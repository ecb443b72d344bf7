#include "importedprojectupgrade.h"

#include "carryovertables.h"
#include "composition.h"
#include "fixtureupgrade.h"
#include "group.h"
#include "guifeatures.h"
#include "importedprojectdatabase.h"
#include "iommanagerstate.h"
#include "projectdefaultobjects.h"

#include "archive/archive.h"

#include <bitset>

namespace {

constexpr Archive::ArrayId MiscArray = 0;
constexpr Archive::ArrayId GroupArray = 5;
constexpr Archive::ArrayId CompositionArray = 36;
constexpr Archive::ArrayId GuiStateArray = 35;
constexpr qint32 FindError = 12;

// What the steps of one upgrade share; lives for one call.
struct Upgrade
{
    int database;
    quint16 version;
    const ImportedProjectUpgrade::MessageHandler &messages;
    bool contentTargets = false;
    bool triggerSources = false;
    std::bitset<40> controllersWithUniverse;
    Archive::ObjectPtr<GuiFeatures> features;

    // Fetched for editing on first use only, so a project no gate touches stays untouched.
    GuiFeatures &guiFeatures()
    {
        if (!features)
            features = Archive::editObject(MiscArray, 2, database);
        if (!features)
            throw Archive::archive_exception(FindError, 2, MiscArray, database);
        return *features;
    }
};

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
        removeIfPresent<Group>(GroupArray, 4, u.database);
}

void removeIoMManagerState(Upgrade &u)
{
    if (u.version < 141)
        removeIfPresent<IoMManagerState>(GuiStateArray, 10, u.database);
}

void fixtureModels(Upgrade &u)
{
    FixtureUpgrade::upgradeFixtureModels(u.version, u.database);
}

void groupModelKeys(Upgrade &u)
{
    FixtureUpgrade::upgradeGroupModelKeys(u.version, u.database);
}

void colourFunctions(Upgrade &u)
{
    FixtureUpgrade::addColourFunctions(u.version, u.database, u.messages);
}

// Steps whose work is not in this library yet keep their place in the order.
void notYetBuilt(Upgrade &) {}

void scanCompositionContentTargets(Upgrade &u)
{
    if (u.version >= 200 || u.contentTargets)
        return;
    Archive::ObjectIterator compositions = Archive::objectIterator(CompositionArray, u.database);
    while (compositions.next()) {
        const Archive::ObjectPtr<Composition> composition = compositions.current();
        if (!composition)
            continue;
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
    if (u.triggerSources)
        u.guiFeatures().setFeature(34, 2);
    if (u.contentTargets)
        u.guiFeatures().setFeature(35, 2);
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
    notYetBuilt,                   // 5 pixel-matrix cells pruned
    notYetBuilt,                   // 6 patches pruned to the universe size
    notYetBuilt,                   // 7 pixel matrices rebuild their cell lookup
    notYetBuilt,                   // 8 project controller repaired
    colourFunctions,               // 9
    notYetBuilt,                   // 10 scene levels of functions with flag 0x80
    notYetBuilt,                   // 11 pixture containers
    notYetBuilt,                   // 12 DALI groups
    notYetBuilt,                   // 13 GUI states
    notYetBuilt,                   // 14 page switchers
    notYetBuilt,                   // 15 action pages
    notYetBuilt,                   // 16 action compositions
    notYetBuilt,                   // 17 interface themes
    notYetBuilt,                   // 18 interface fonts
    notYetBuilt,                   // 19 fixture references, timeline content targets
    notYetBuilt,                   // 20 controller compositions
    notYetBuilt,                   // 21 adjustments from controllers
    notYetBuilt,                   // 22 frame-array targets of timelines
    scanCompositionContentTargets, // 23
    notYetBuilt,                   // 24 trigger repair, trigger sources
    notYetBuilt,                   // 25 action scan
    adjustGuiFeatures,             // 26
    notYetBuilt,                   // 27 universes for controllers that lack one
};
static_assert(sizeof(Steps) / sizeof(Steps[0]) == 27, "the upgrade has 27 steps");

} // namespace

void upgradeImportedProject(int database, quint16 savedVersion, const ImportedProjectUpgrade::MessageHandler &messages)
{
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
    CarryOverGuard guard;
    Archive::EditTransaction transaction(database);
    createProjectDefaultObjects(database);
    upgradeImportedProject(database, savedVersion, messages);
    transaction.commit();
}

int openImportedProject(const QString &path, const MessageHandler &messages, ProgressReporter *progress)
{
    CarryOverGuard guard;
    // Whatever an earlier import left behind must not reach this one.
    CarryOver::clearAll();
    quint16 savedVersion = 0;
    const int database = ImportedProjectDatabase::load(path, progress, &savedVersion);
    try {
        finishImportedProject(database, savedVersion, messages);
    } catch (...) {
        Archive::deleteDatabase(database);
        throw;
    }
    return database;
}

} // namespace ImportedProjectUpgrade
