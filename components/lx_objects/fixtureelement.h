#pragma once

#include "lx_objects/patchrecord.h"

#include "archive/objectbase.h"

#include <QString>

#include <map>
#include <set>
#include <utility>

// One addressable element of a fixture, array 3 "fixture_element": its fixture, its number,
// texts per function and index, and the universe channel ranges it is patched to.
//
// Elements of projects up to version 61 held their fixture-type element themselves; the load
// keeps what the element needs of it and parks it in CarryOver::legacyElementRecords().
class FixtureElement : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 125;
    // The functions whose channel texts old elements carried into functionTexts.
    static constexpr quint32 TextFunctions[] = {11, 13, 15, 19};
    // The flag of a channel range that old projects did not show.
    static constexpr quint16 HiddenRange = 0x0001;

    using TextKey = std::pair<quint32, quint32>; // function id, index

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    FixtureElement *clone() const override;

    void reset();
    // Removes the equal range; false when there is none.
    bool removePatch(const PatchRecord &record);

    quint32 fixtureId = quint32(-1);
    quint16 elementNumber = 0;
    std::map<TextKey, QString> functionTexts;
    std::set<PatchRecord> patches;

private:
    void readLegacyElement(InStream &in);
};
