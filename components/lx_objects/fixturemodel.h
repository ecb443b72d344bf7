#pragma once

#include "lx_objects/fixturemodelelement.h"
#include "lx_objects/fixturemodelspec.h"
#include "lx_objects/patchmapentry.h"

#include "archive/objectbase.h"

#include <array>
#include <map>
#include <vector>

// A hue table of a fixture type: 2048 bytes under an id and a name.
struct HueTable
{
    static constexpr quint32 TypeCode = 270;
    static constexpr int Size = 2048;
    static quint32 typeId() { return TypeCode; }

    quint32 id = 0;
    QString name;
    quint8 value = 255;
    std::array<quint8, Size> table{};

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A fixture type of an imported project (array 34 "fixture_model"): its description, its
// elements in position order and the rest of its definition. Fixtures point to it by id.
class FixtureModel : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 230;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    FixtureModel *clone() const override;

    // Empties every member and resets the description.
    void clear();

    FixtureModelSpec spec;
    std::vector<FixtureModelElement> elements;
    std::vector<PatchMapEntry> patchMap;
    std::map<quint32, QString> texts;
    std::vector<HueTable> hueTables;

private:
    void repairHueFunctions();
};

// The key conversion of old built-in types whose model numbers moved; false when the key is
// not one of them (out is then left alone).
bool remapLegacyFixtureModelKey(quint32 key, quint32 &out);
