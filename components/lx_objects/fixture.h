#pragma once

#include "lx_objects/dalifixtureproperties.h"
#include "lx_objects/patchmapentry.h"

#include "archive/objectbase.h"

#include <QString>

#include <vector>

class FixtureModel;

// A patched fixture of an imported project, array 2 "fixture": its number and name, its fixture
// type (array 34), its elements (array 3) and, for a DALI device, its DALI settings.
//
// Fixtures of projects up to version 61 held their type themselves; the load parks that type in
// CarryOver::legacyFixtureSpecs() and the fixture's text map in CarryOver::legacyFixtureTexts()
// for the upgrade.
class Fixture : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 120;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Fixture *clone() const override;

    // Position of the element id in elementIds, -1 when absent.
    int elementIndex(int elementId) const;

    // The DALI device class: 255 for a fixture that is no DALI device; otherwise from the
    // functions of its fixture type's elements (array 34 of the database): 1 colour mixing
    // without amber or white, 2 with function 4, 3 colour mixing or amber or white, else 0.
    int daliDeviceClass(int database = 0) const;
    // The same class as the calling thread's edit context sees the fixture type: the byte that
    // fixture references carry, so a type made earlier in the same edit counts.
    quint8 classByte(int database = 0) const;

    quint16 number = 0;
    QString name;
    quint32 fixtureModelId = quint32(-1);
    std::vector<quint32> elementIds;
    std::vector<quint32> positionElementIds;
    std::vector<PatchMapEntry> patchMap;
    quint32 scale = 65536; // 16.16
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    quint16 daliValue = 0;
    bool isDali = false;
    DaliFixtureProperties daliProperties;

private:
    // A null model counts as colour mixing without functions.
    static int deviceClassOf(const FixtureModel *model);
    void readLegacyType(InStream &in);
};
