/*
 * Streams a fixture-type element with its nested records, and converts older forms while loading.
 * Fields that only some versions store are read and dropped, or left empty, to stay in step with
 * the stream. Three conversions then run on the loaded members in a fixed order: function
 * renumbering, the valueC reset and the colour-mixing change. Saving has no version branches, so a
 * converted element is written in the newest form.
 */
#include "lx_objects/fixturemodelelement.h"

#include "lx_objects/recordstreaming.h"

namespace {

bool hasDuplicateChannels(quint16 v)
{
    // The list comes and goes: versions 120 to 143 do not store it, though 114 to 119 do.
    return (v >= 114 && v <= 119) || v >= 144;
}

bool hasLegacyShortVector(quint16 v)
{
    return v >= 73 && v <= 167;
}

constexpr quint16 ColourMixing = 0x0001;
constexpr quint16 OldFunctionOrder = 0x0020;
constexpr quint16 OldFunctionOrderDone = 0x0040;
constexpr quint16 ShiftedWhites = 0x0200;
constexpr quint16 PixelFlag = 0x1000;

} // namespace

void ParamRange::load(InStream &in)
{
    in >> low >> high >> name >> flags;
    // The mode sits between tags of its own inside the range, so the tag code must match the one
    // save writes.
    in.readOpeningTag(ModeCode);
    in >> mode;
    in.readClosingTag(ModeCode);
}

void ParamRange::save(OutStream &out) const
{
    out << low << high << name << flags;
    out.writeOpeningTag(ModeCode, true);
    out << mode;
    out.writeClosingTag(ModeCode);
}

void Parameter::load(InStream &in)
{
    size = RecordStreaming::readByteAsInt(in);
    in >> valueA >> valueB >> valueC;
    mode = RecordStreaming::readByteAsInt(in);
    in >> keepValueC >> flag17;
    // Read only to move past it; without this, value18 would start one field too early.
    if (in.version() < 62) {
        bool dropped = false;
        in >> dropped;
    }
    in >> value18;
    Archive::readElement(in, ranges);
}

void Parameter::save(OutStream &out) const
{
    RecordStreaming::writeIntAsByte(out, size);
    out << valueA << valueB << valueC;
    RecordStreaming::writeIntAsByte(out, mode);
    out << keepValueC << flag17 << value18;
    Archive::writeElement(out, ranges);
}

quint16 Parameter::fullScale() const
{
    // Sizes 2 and 3 give 65535; other sizes, the default -1 included, give 255.
    return (size == 2 || size == 3) ? 0xFFFF : 0x00FF;
}

void ConstChanInfo::load(InStream &in)
{
    in >> value1 >> value2;
}

void ConstChanInfo::save(OutStream &out) const
{
    out << value1 << value2;
}

void DuplicateChanInfo::load(InStream &in)
{
    in >> value1 >> value2;
}

void DuplicateChanInfo::save(OutStream &out) const
{
    out << value1 << value2;
}

void PatchPointData::load(InStream &in)
{
    value1 = RecordStreaming::readByteAsInt(in);
    if (in.version() < 120) {
        qint16 dropped = 0;
        in >> dropped;
    }
    in >> value2;
}

void PatchPointData::save(OutStream &out) const
{
    RecordStreaming::writeIntAsByte(out, value1);
    out << value2;
}

void FixtureModelElement::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name >> position >> secondNumber;
    Archive::readElement(in, parameters);
    Archive::readElement(in, constChannels);
    // Versions without the list skip the read, so entries of an earlier load have to be removed
    // here.
    duplicateChannels.clear();
    if (hasDuplicateChannels(v))
        Archive::readElement(in, duplicateChannels);
    if (hasLegacyShortVector(v)) {
        // Has no member to go to, but must be consumed before the patch points can be read.
        std::vector<quint16> dropped;
        Archive::readElement(in, dropped);
    }
    Archive::readElement(in, patchPoints);
    in >> value96 >> value98 >> value100 >> value102 >> flag104 >> flags;
    if (v < 62) {
        quint16 dropped1 = 0, dropped2 = 0;
        in >> dropped1 >> dropped2;
    }
    // Renumbering comes first because the reset below picks functions by number, 23, 24 and 27
    // among them.
    if (v < 36)
        renumberOldFunctions();
    if (v <= 255)
        resetValueC();
    if (v < 270 && (flags & (ColourMixing | PixelFlag)) == (ColourMixing | PixelFlag))
        convertColourMixing();
}

void FixtureModelElement::save(OutStream &out) const
{
    out << name << position << secondNumber;
    Archive::writeElement(out, parameters);
    Archive::writeElement(out, constChannels);
    Archive::writeElement(out, duplicateChannels);
    Archive::writeElement(out, patchPoints);
    out << value96 << value98 << value100 << value102 << flag104 << flags;
}

// Before version 36 the white and hue functions had other numbers.
void FixtureModelElement::renumberOldFunctions()
{
    if (flags & ShiftedWhites) {
        // Moves the three functions together or not at all; with one missing, the element stays as
        // it is.
        if (!hasFunction(23) || !hasFunction(24) || !hasFunction(25))
            return;
        // Copies are taken before anything is erased because 25 is both a source and a target: 23
        // goes to 25, 24 to 26, 25 to 27.
        const Parameter p23 = parameters[23], p24 = parameters[24], p25 = parameters[25];
        parameters.erase(23);
        parameters.erase(24);
        parameters.erase(25);
        parameters[25] = p23;
        parameters[26] = p24;
        parameters[27] = p25;
    } else if (flags & OldFunctionOrder) {
        // With this flag set the functions stay where they are and only the flag is cleared, so it
        // does not reach a later save.
        if (flags & OldFunctionOrderDone) {
            flags &= quint16(~OldFunctionOrderDone);
        } else {
            std::swap(parameters[23], parameters[24]);
        }
    }
}

void FixtureModelElement::resetValueC()
{
    for (auto &[function, parameter] : parameters) {
        if (parameter.keepValueC)
            continue;
        // Functions 0 and 27 take full scale in any element, while 6, 23 and 24 do so only under
        // the OldFunctionOrder flag. The rest copy valueB: a 16-bit function 0 gets 65535, and
        // function 1 with valueB 128 gets 128.
        const bool fullScale = function == 0 || function == 27
                               || ((flags & OldFunctionOrder) && (function == 6 || function == 23 || function == 24));
        parameter.valueC = fullScale ? parameter.fullScale() : parameter.valueB;
    }
}

void FixtureModelElement::convertColourMixing()
{
    for (quint32 function : {1u, 2u, 3u}) {
        const auto it = parameters.find(function);
        if (it != parameters.end())
            it->second.flag17 = false;
    }
    parameters.erase(6);
    parameters.erase(5);
    // Trades bit 0 for bit 2 and keeps bit 12, so 0x1001 becomes 0x1004. With bit 0 gone, the test
    // in load no longer matches a converted element.
    flags = quint16((flags & ~ColourMixing) | 0x1004);
}
