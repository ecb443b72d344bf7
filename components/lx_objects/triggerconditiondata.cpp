/*
 * Maps a condition type to the ordered list of items stored after its type byte, and reads or
 * writes the payload by walking that list. Both directions use the same lists, so the order within
 * an entry is the order in the stream. Type 3 is handled apart because the form of its operands
 * depends on values read just before them. The type has to be set before readBody, since it picks
 * the list.
 */
#include "lx_objects/triggerconditiondata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <map>

namespace {

using Op = Payload::Op;
using M = TriggerPayload::Member;
using P = TriggerPayload;

// Built on the first call and shared by all records. Type 3 aside, a type without an entry, such
// as 17 or 20, has no payload items.
const std::map<quint8, TriggerPayload::Items> &conditionForms()
{
    static const std::map<quint8, TriggerPayload::Items> forms = [] {
        std::map<quint8, TriggerPayload::Items> f;
        for (quint8 t : {0, 1, 5, 15})
            f[t] = {P::value(Op::U32, 0)};
        f[2] = {P::member(M::DateMask), P::value(Op::U8, 0)};
        f[4] = {P::value(Op::U8, 0), P::value(Op::U8, 1)};
        f[6] = f[11] = {P::member(M::Remote), P::value(Op::U8, 0), P::value(Op::U8, 1)};
        f[7] = f[8] = {P::member(M::Remote), P::value(Op::U8, 0), P::value(Op::U8, 1), P::value(Op::U8, 2)};
        f[9] = {P::member(M::Remote), P::value(Op::U16, 0), P::value(Op::U8, 1), P::value(Op::U8, 2)};
        f[10] = {P::member(M::Remote)};
        f[12] = {P::value(Op::U8, 0)};
        f[13] = {P::value(Op::U32, 0), P::value(Op::U8, 1)};
        f[14] = {P::member(M::Address), P::value(Op::U16, 0), P::value(Op::U8, 1), P::value(Op::Bool, 2)};
        f[16] = {P::member(M::IoModule)};
        f[18] = {P::value(Op::U16, 0)};
        return f;
    }();
    return forms;
}

constexpr quint8 ComparisonType = 3;

// Type 3: two selectors; each later operand is two bytes when its selector is 2, else an int16.
// The first operand takes slots 2 and 3, the second slots 4 and 5.
TriggerPayload::Items operand(quint32 selector, quint8 slot)
{
    if (selector == 2)
        return {P::value(Op::U8, slot), P::value(Op::U8, quint8(slot + 1))};
    // For slot 2, selector 2 fills slots 2 and 3 with a byte each; selector 0 puts one int16 in
    // slot 2 and leaves slot 3 alone.
    return {P::value(Op::I16, slot)};
}

const TriggerPayload::Items ComparisonHead = {P::value(Op::U8, 0), P::value(Op::U8, 1)};

} // namespace

void TriggerConditionData::setType(quint8 type)
{
    if (type == m_type)
        return;
    // Taken before m_type is overwritten, or the part of a type being left would not be dropped.
    const bool was = m_type == IoModuleType;
    m_type = type;
    changeIoModuleType(was, type == IoModuleType);
}

void TriggerConditionData::readBody(InStream &in)
{
    const quint16 v = in.version();
    // Consumed for every type, even one without a payload; otherwise all later reads would start
    // four bytes early.
    if (v >= 136 && v <= 139) {
        quint32 dropped = 0;
        in >> dropped;
    }
    if (m_type == ComparisonType) {
        readItems(in, ComparisonHead);
        // The head must be read first, because it puts the two selectors in p[0] and p[1].
        readItems(in, operand(p[0], 2));
        readItems(in, operand(p[1], 4));
        return;
    }
    const auto it = conditionForms().find(m_type);
    if (it != conditionForms().end())
        readItems(in, it->second);
}

void TriggerConditionData::writeBody(OutStream &out) const
{
    if (m_type == ComparisonType) {
        writeItems(out, ComparisonHead);
        writeItems(out, operand(p[0], 2));
        writeItems(out, operand(p[1], 4));
        return;
    }
    const auto it = conditionForms().find(m_type);
    if (it != conditionForms().end())
        writeItems(out, it->second);
}
