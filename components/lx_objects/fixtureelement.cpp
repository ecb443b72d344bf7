/*
 * Reads elements in two stream layouts and writes only the newer one. The older layout embeds a
 * complete fixture-type element, from which readLegacyElement takes the number and the texts
 * before parking it whole; the patches follow in both.
 */
#include "lx_objects/fixtureelement.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/recordstreaming.h"

namespace {
constexpr quint16 OwnElementVersion = 61; // up to here elements held their type element
} // namespace

quint32 FixtureElement::typeId() const
{
    return TypeCode;
}

FixtureElement *FixtureElement::clone() const
{
    return new FixtureElement(*this);
}

void FixtureElement::reset()
{
    fixtureId = quint32(-1);
    elementNumber = 0;
    functionTexts.clear();
    patches.clear();
}

bool FixtureElement::removePatch(const PatchRecord &record)
{
    return patches.erase(record) > 0;
}

void FixtureElement::load(InStream &in)
{
    // The legacy branch only adds to functionTexts, so texts from an earlier load must go first.
    reset();
    in >> fixtureId;
    if (in.version() <= OwnElementVersion) {
        readLegacyElement(in);
    } else {
        in >> elementNumber;
        Archive::readElement(in, functionTexts);
    }
    Archive::readElement(in, patches);
}

void FixtureElement::readLegacyElement(InStream &in)
{
    FixtureModelElement legacy;
    Archive::readRecord(in, legacy);
    elementNumber = legacy.position;
    for (quint32 function : TextFunctions) {
        const auto it = legacy.parameters.find(function);
        if (it == legacy.parameters.end())
            continue;
        const std::vector<ParamRange> &channels = it->second.ranges;
        for (size_t i = 0; i < channels.size(); ++i) {
            // Hidden ranges are skipped but still counted, so the index stays the range's
            // position: with the second of three hidden, function 11 gets keys (11, 0) and (11,
            // 2).
            if (!(channels[i].flags & HiddenRange))
                functionTexts[{function, quint32(i)}] = channels[i].name;
        }
    }
    CarryOver::legacyElementRecords().insert(RecordStreaming::loadingObjectId(in), legacy);
}

void FixtureElement::save(OutStream &out)
{
    out << fixtureId << elementNumber;
    Archive::writeElement(out, functionTexts);
    Archive::writeElement(out, patches);
}
