/*
 * Reads fixtures in two stream layouts and writes only the newer one. Where the stream still
 * embeds the fixture type, load hands over to readLegacyType, which takes the DALI fields from it
 * and parks the rest under the id of the object being loaded. The device class is worked out by
 * deviceClassOf, which both class queries share; they differ only in how they look the type up.
 */
#include "lx_objects/fixture.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/fixturemodel.h"
#include "lx_objects/recordstreaming.h"

#include "archive/objectaccess.h"

#include <algorithm>

namespace {
constexpr quint16 OwnTypeVersion = 61; // up to here fixtures held their type themselves
} // namespace

quint32 Fixture::typeId() const
{
    return TypeCode;
}

Fixture *Fixture::clone() const
{
    return new Fixture(*this);
}

int Fixture::elementIndex(int elementId) const
{
    const auto it = std::find(elementIds.begin(), elementIds.end(), quint32(elementId));
    return it == elementIds.end() ? -1 : int(it - elementIds.begin());
}

int Fixture::daliDeviceClass(int database) const
{
    if (!isDali)
        return 255;
    const Archive::ObjectPtr<FixtureModel> model = Archive::findObject(DraftelArray::FixtureModel, fixtureModelId, database);
    return deviceClassOf(model.get());
}

quint8 Fixture::classByte(int database) const
{
    if (!isDali)
        return 255;
    const Archive::ObjectPtr<FixtureModel> model =
        Archive::findObjectInContext(DraftelArray::FixtureModel, fixtureModelId, database);
    return quint8(deviceClassOf(model.get()));
}

// Gathers what the elements offer together, so colour mixing in one element and function 4 in
// another count as if they sat in one.
int Fixture::deviceClassOf(const FixtureModel *model)
{
    bool colourMixing = false;
    bool has4 = false, has5 = false, has6 = false;
    if (!model) {
        colourMixing = true;
    } else {
        for (const FixtureModelElement &element : model->elements) {
            colourMixing = colourMixing || (element.flags & 1);
            has4 = has4 || element.hasFunction(4);
            has5 = has5 || element.hasFunction(5);
            has6 = has6 || element.hasFunction(6);
        }
    }
    // The order of the tests decides mixed cases. Colour mixing with function 4 gives 1, because
    // this test comes first; adding function 5 makes it fail, and the next one gives 2.
    if (colourMixing && !has5 && !has6)
        return 1;
    if (has4)
        return 2;
    if (colourMixing || has5 || has6)
        return 3;
    return 0;
}

void Fixture::load(InStream &in)
{
    const quint16 v = in.version();
    const bool ownType = v <= OwnTypeVersion;
    in >> number >> name;
    // Cleared first, because the legacy layout has no type id and would otherwise leave the value
    // of an earlier load in a reused object.
    fixtureModelId = quint32(-1);
    daliValue = 0;
    isDali = false;
    if (ownType)
        readLegacyType(in);
    else
        in >> fixtureModelId;
    Archive::readElement(in, elementIds);
    Archive::readElement(in, positionElementIds);
    if (ownType) {
        // Read with the key type of the stream and converted afterwards; a stored key of
        // 4294967295 becomes -1.
        QMap<quint32, QString> stored; // uint32 keys in the stream
        Archive::readElement(in, stored);
        QMap<qint32, QString> texts;
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            texts.insert(qint32(it.key()), it.value());
        CarryOver::legacyFixtureTexts().insert(RecordStreaming::loadingObjectId(in), texts);
    }
    Archive::readElement(in, patchMap);
    in >> scale;
    // The legacy layout lacks these two flags but does hold flagC, so they need a defined value
    // here.
    flagA = false;
    flagB = false;
    if (!ownType)
        in >> flagA >> flagB;
    in >> flagC;
    // Skipped for the legacy layout, where readLegacyType has already set both values.
    if (!ownType)
        in >> daliValue >> isDali;
    daliProperties = DaliFixtureProperties();
    // Whether a properties block follows depends on isDali, so it must be known by now in either
    // layout; a wrong value would put the reader out of step with the stream.
    if (isDali) {
        in.readOpeningTag(DaliFixtureProperties::TypeCode);
        daliProperties.load(in);
        in.readClosingTag(DaliFixtureProperties::TypeCode);
    }
}

void Fixture::readLegacyType(InStream &in)
{
    FixtureModelSpec spec;
    in.readOpeningTag(FixtureModelSpec::TypeCode);
    spec.read(in);
    in.readClosingTag(FixtureModelSpec::TypeCode);
    isDali = spec.modelType == FixtureModelSpec::DaliModelType;
    daliValue = quint16(spec.modelByte3);
    CarryOver::legacyFixtureSpecs().insert(RecordStreaming::loadingObjectId(in), spec);
}

void Fixture::save(OutStream &out)
{
    out << number << name << fixtureModelId;
    Archive::writeElement(out, elementIds);
    Archive::writeElement(out, positionElementIds);
    Archive::writeElement(out, patchMap);
    out << scale << flagA << flagB << flagC << daliValue << isDali;
    // Must stay under the same condition as in load, which expects the block only when the flag
    // just written is true.
    if (isDali) {
        out.writeOpeningTag(DaliFixtureProperties::TypeCode, true);
        daliProperties.save(out);
        out.writeClosingTag(DaliFixtureProperties::TypeCode);
    }
}
