/*
 * Loads and saves a fixture type and brings older ones up to date. After the last list is read,
 * load makes two repairs in memory: functions driven by hue tables get a new valueC, and some
 * built-in keys move to new model numbers. Save has no version branches and writes the repaired
 * state.
 */
#include "lx_objects/fixturemodel.h"

#include "lx_objects/recordstreaming.h"

#include <set>

void HueTable::load(InStream &in)
{
    const quint16 v = in.version();
    // The id arrived one version after the name: version 167 stores a name but no id, and such
    // tables keep id 0.
    id = 0;
    if (v > 167)
        in >> id;
    name.clear();
    if (v > 166)
        in >> name;
    in >> value;
    table.fill(0);
    Archive::readElement(in, table); // a stored length beyond 2048 is damage
}

void HueTable::save(OutStream &out) const
{
    out << id << name << value;
    Archive::writeElement(out, table);
}

quint32 FixtureModel::typeId() const
{
    return TypeCode;
}

FixtureModel *FixtureModel::clone() const
{
    return new FixtureModel(*this);
}

void FixtureModel::clear()
{
    spec.reset();
    elements.clear();
    patchMap.clear();
    texts.clear();
    hueTables.clear();
}

void FixtureModel::load(InStream &in)
{
    const quint16 v = in.version();
    in.readOpeningTag(FixtureModelSpec::TypeCode);
    spec.read(in);
    in.readClosingTag(FixtureModelSpec::TypeCode);
    Archive::readElement(in, elements);
    Archive::readElement(in, patchMap);
    Archive::readElement(in, texts);
    hueTables.clear();
    if (v >= 73)
        Archive::readElement(in, hueTables);
    // Must follow the reading of the elements, whose own load resets valueC for these same
    // versions and would undo the repair.
    if (!hueTables.empty() && v <= 255)
        repairHueFunctions();
    quint32 remapped = 0;
    if (v < 266 && spec.modelKey.keyPartA() == 0 && remapLegacyFixtureModelKey(spec.modelKey.value, remapped))
        spec.modelKey.value = remapped;
}

void FixtureModel::save(OutStream &out)
{
    out.writeOpeningTag(FixtureModelSpec::TypeCode, true);
    spec.write(out);
    out.writeClosingTag(FixtureModelSpec::TypeCode);
    Archive::writeElement(out, elements);
    Archive::writeElement(out, patchMap);
    Archive::writeElement(out, texts);
    Archive::writeElement(out, hueTables);
}

// Functions that hue tables drive take their full scale as third value.
void FixtureModel::repairHueFunctions()
{
    // Table ids are matched against function numbers. Unlike the reset in the element's load, this
    // also overwrites values marked keepValueC.
    std::set<quint32> hueIds;
    for (const HueTable &hue : hueTables)
        hueIds.insert(hue.id);
    for (FixtureModelElement &element : elements) {
        for (auto &[function, parameter] : element.parameters) {
            if (hueIds.count(function))
                parameter.valueC = parameter.fullScale();
        }
    }
}

bool remapLegacyFixtureModelKey(quint32 key, quint32 &out)
{
    // A nonzero custom number rules the key out; that covers the "no type" key as well, as its
    // bits are all set.
    if ((key & 0x7FFF) != 0)
        return false;
    const quint32 manufacturer = (key >> 15) & 0x3FF;
    const quint32 model = key >> 25;
    quint32 first = 0;
    if ((manufacturer == 11 || manufacturer == 83) && (model == 2 || model == 3))
        first = 2;
    else if (manufacturer == 12 && model >= 6 && model <= 9)
        first = 6;
    else if (manufacturer == 17 && (model == 4 || model == 5))
        first = 4;
    else
        return false;
    // The group's first model becomes 64 and the others keep their distance: manufacturer 12,
    // model 8 gives 64 + (8 - 6) = 66. The older two-word key has six bits for the model, so it
    // cannot hold these numbers itself.
    out = (key & 0x1FFFFFF) | (64 + (model - first)) << 25;
    return true;
}
