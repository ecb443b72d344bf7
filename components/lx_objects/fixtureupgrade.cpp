/*
 * Brings fixture data of older imported projects into the current form through four independent
 * entry points, each working on the object database it is given. Fixtures with a type description
 * of their own are linked to shared models, group keys are converted, colour functions are added,
 * and scene levels are filtered and flagged. For projects up to version 61 the model step must
 * come before the colour step, because the colour step reaches elements through each fixture's
 * model id and skips fixtures that have no model.
 */
#include "lx_objects/fixtureupgrade.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixture.h"
#include "lx_objects/fixtureelement.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/function.h"
#include "lx_objects/group.h"
#include "lx_objects/scene.h"

#include "archive/archive.h"

#include <QObject>

#include <map>

namespace {

// Serves both as the full flag value of functions created here and as the bit isMarkedFunction
// tests, so changing it also changes which scene levels get marked.
constexpr qint32 CreatedFunctionFlags = 0x80;
constexpr quint16 HueElementFlag = 0x200;
constexpr quint32 MarkedLevelFlag = 0x10;

void addMissingFunctions(const QList<QPair<quint32, QString>> &functions, int database)
{
    for (const auto &[id, name] : functions) {
        // An id already in use keeps its own name and flags; only missing ids are filled.
        if (Archive::findObject(DraftelArray::Function, id, database).isValid())
            continue;
        auto *function = new Function;
        function->name = name;
        function->functionFlags = CreatedFunctionFlags;
        Archive::ObjectId objectId = id;
        Archive::addObject(DraftelArray::Function, objectId, Archive::ObjectPtr<>(function), database);
    }
}

// Whether the type of an element's fixture has hue tables; asks the store once per run of
// elements of one fixture.
class HueTableLookup
{
public:
    explicit HueTableLookup(int database) : m_database(database) {}

    bool forFixture(quint32 fixtureId)
    {
        // m_known separates an unused cache from one that holds fixture 0, since m_fixtureId also
        // starts at 0.
        if (m_known && fixtureId == m_fixtureId)
            return m_hasHueTables;
        m_known = true;
        m_fixtureId = fixtureId;
        // Set to false before the lookups, so a missing fixture or model is remembered as having
        // no hue tables and is not searched again for the next level.
        m_hasHueTables = false;
        const Archive::ObjectPtr<Fixture> fixture = Archive::findObjectInContext(DraftelArray::Fixture, fixtureId, m_database);
        if (!fixture)
            return false;
        const Archive::ObjectPtr<FixtureModel> model =
            Archive::findObjectInContext(DraftelArray::FixtureModel, fixture->fixtureModelId, m_database);
        m_hasHueTables = model && !model->hueTables.empty();
        return m_hasHueTables;
    }

private:
    int m_database;
    bool m_known = false;
    quint32 m_fixtureId = 0;
    bool m_hasHueTables = false;
};

// A function that is not found counts as unmarked. Function::load gives 128, the same bit, to ids
// 5 and 6 of projects before version 179, so the test is not limited to functions created here.
bool isMarkedFunction(quint32 functionId, int database)
{
    const Archive::ObjectPtr<Function> function = Archive::findObject(DraftelArray::Function, functionId, database);
    return function && (function->functionFlags & CreatedFunctionFlags);
}

} // namespace

namespace FixtureUpgrade {

void upgradeFixtureModels(quint16 version, int database)
{
    if (version > 61)
        return;
    // The tables are emptied into locals only once the version test has passed; a second call
    // would find no specs and change nothing.
    const auto specs = CarryOver::legacyFixtureSpecs().takeAll();
    const auto texts = CarryOver::legacyFixtureTexts().takeAll();
    const auto elements = CarryOver::legacyElementRecords().takeAll();

    // Type key to the id of the model made for it during this call. Models already in the database
    // are not considered.
    std::map<quint32, Archive::ObjectId> modelByKey;
    for (const auto &[fixtureId, spec] : specs) {
        const Archive::ObjectPtr<Fixture> committed = Archive::findObject(DraftelArray::Fixture, fixtureId, database);
        if (!committed)
            continue;
        const Archive::ObjectPtr<Fixture> fixture = Archive::editObject(DraftelArray::Fixture, fixtureId, database);

        auto known = modelByKey.find(spec.modelKey.value);
        // Only the first fixture met with a key fills the model. If fixtures 4 and 9 share a key
        // and 4 comes first, 4 supplies the spec, elements, patch map and texts, while 9 just
        // receives the same model id.
        if (known == modelByKey.end()) {
            auto *model = new FixtureModel;
            model->spec = spec;
            for (const quint32 elementId : committed->elementIds) {
                // A damaged project may lack an element's record; the others still count.
                const auto element = elements.find(elementId);
                if (element != elements.end())
                    model->elements.push_back(element->second);
            }
            model->patchMap = committed->patchMap;
            const auto fixtureTexts = texts.find(fixtureId);
            if (fixtureTexts != texts.end()) {
                for (auto it = fixtureTexts->second.cbegin(); it != fixtureTexts->second.cend(); ++it)
                    model->texts[quint32(it.key())] = it.value();
            }
            // No id is requested; the one found in modelId after addObject is remembered for later
            // fixtures with this key.
            Archive::ObjectId modelId = Archive::NoObject;
            Archive::addObject(DraftelArray::FixtureModel, modelId, Archive::ObjectPtr<>(model), database);
            known = modelByKey.emplace(spec.modelKey.value, modelId).first;
        }
        fixture->fixtureModelId = known->second;

        // Runs for every fixture, not just the one that built the model, because each has its own
        // elements to number. FrameArrayWriter later uses elementNumber as the index into the
        // model's elements.
        const Archive::ObjectPtr<FixtureModel> model = Archive::editObject(DraftelArray::FixtureModel, known->second, database);
        // The shorter list sets the limit: with 5 fixture elements and 3 model elements, numbers 0
        // to 2 are given and the last two fixture elements are left as they are.
        const size_t count = std::min(committed->elementIds.size(), model->elements.size());
        for (size_t i = 0; i < count; ++i) {
            const Archive::ObjectPtr<FixtureElement> element =
                Archive::editObject(DraftelArray::FixtureElement, committed->elementIds[i], database);
            if (element)
                element->elementNumber = quint16(i);
            model->elements[i].position = quint16(i);
        }
    }
}

void upgradeGroupModelKeys(quint16 version, int database)
{
    if (version > 272)
        return;
    Archive::ObjectIterator groups = Archive::objectIterator(DraftelArray::Group, database);
    while (groups.next()) {
        const Archive::ObjectPtr<Group> group = groups.current();
        // Keys whose low 15 bits are all set, such as 0x7FFF and 0xFFFF, are never converted.
        if (!group || (group->modelKey.value & 0x7FFF) == 0x7FFF)
            continue;
        quint32 converted = 0;
        // Groups whose key has no conversion, or converts to itself, are not opened for editing.
        if (!remapLegacyFixtureModelKey(group->modelKey.value, converted) || converted == group->modelKey.value)
            continue;
        const Archive::ObjectPtr<Group> edited = Archive::editObject(DraftelArray::Group, group->objectId(), database);
        edited->modelKey.value = converted;
    }
}

// Scans the models of all fixtures first and acts afterwards, so the message appears at most once
// and each set of functions is requested at most once, however many fixtures need it.
void addColourFunctions(quint16 version, int database, const ImportedProjectUpgrade::MessageHandler &messages)
{
    if (version >= 36)
        return;
    bool hue = false;
    bool white = false;
    Archive::ObjectIterator fixtures = Archive::contextObjectIterator(DraftelArray::Fixture, database);
    while (fixtures.next()) {
        const Archive::ObjectPtr<Fixture> fixture = fixtures.current();
        if (!fixture)
            continue;
        const Archive::ObjectPtr<FixtureModel> model =
            Archive::findObjectInContext(DraftelArray::FixtureModel, fixture->fixtureModelId, database);
        if (!model)
            continue;
        for (const FixtureModelElement &element : model->elements) {
            if (!element.hasFunction(23) && !element.hasFunction(24) && !element.hasFunction(25)
                && !element.hasFunction(26))
                continue;
            // The first element with any of functions 23 to 26 decides for its fixture, and the
            // break ends the search there. Different fixtures can still set both hue and white.
            if (element.flags & HueElementFlag)
                hue = true;
            else
                white = true;
            break;
        }
    }
    if (!hue && !white)
        return;
    // The handler may be empty; the functions are added either way.
    if (messages) {
        messages(QObject::tr("Unsupported fixture types"),
                 QObject::tr("This project contains fixture types that have changed during beta testing and may now "
                             "not work correctly.\nPlease contact support if you need to continue using this project."));
    }
    if (hue) {
        addMissingFunctions({{25, QObject::tr("Hue")}, {26, QObject::tr("Saturation")}, {27, QObject::tr("Brightness")}},
                            database);
    }
    if (white)
        addMissingFunctions({{23, QObject::tr("Warm White")}, {24, QObject::tr("Cool White")}}, database);
}

// Builds a new level list for each scene in the old order and stores it only if an entry was
// dropped or marked, so unaffected scenes are never opened for editing.
void upgradeSceneLevels(quint16 version, int database)
{
    if (version > 261)
        return;
    Archive::ObjectIterator scenes = Archive::contextObjectIterator(DraftelArray::Scene, database);
    while (scenes.next()) {
        const Archive::ObjectPtr<Scene> scene = scenes.current();
        if (!scene)
            continue;
        // The cache lives for one scene and pays off when levels of the same fixture follow each
        // other.
        HueTableLookup hueTables(database);
        std::vector<Lkel> levels;
        levels.reserve(scene->look.elements.size());
        bool changed = false;
        for (const Lkel &level : scene->look.elements) {
            const Archive::ObjectPtr<FixtureElement> element =
                Archive::findObject(DraftelArray::FixtureElement, level.elementId(), database);
            if (!element) {
                changed = true;
                continue;
            }
            // Kept before the marking tests, so a level that fails them stays in the scene
            // unchanged.
            levels.push_back(level);
            if (!hueTables.forFixture(element->fixtureId) || level.codeKind() == 1
                || !isMarkedFunction(level.functionId(), database))
                continue;
            const quint32 flags = level.levelFlags();
            // A level that already has the bit is not a change, so it does not cause an edit by
            // itself.
            if (flags & MarkedLevelFlag)
                continue;
            // Only the copy in the new list is altered; level refers to the scene's own entry.
            levels.back().setLevelFlags(flags | MarkedLevelFlag);
            changed = true;
        }
        if (!changed)
            continue;
        const Archive::ObjectPtr<Scene> edited = Archive::editObject(DraftelArray::Scene, scene->objectId(), database);
        edited->look.elements = std::move(levels);
    }
}

} // namespace FixtureUpgrade
