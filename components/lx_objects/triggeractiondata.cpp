/*
 * Reads and writes the part of a trigger action that depends on its type. Types with a fixed
 * layout share one table of item lists, used for both reading and writing; the page and
 * composition types have their own steps. readBody and writeBody choose the path by m_type, so the
 * type has to be set first. After the payload, readBody adjusts old flags, remote numbers and
 * controller ids. The values lie in the inherited slots p, counted from p[0] in the code but from
 * p1 in some comments.
 */
#include "lx_objects/triggeractiondata.h"

#include "lx_objects/carryovertables.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <map>

namespace {

using Op = Payload::Op;
using M = TriggerPayload::Member;
using P = TriggerPayload;
using Items = TriggerPayload::Items;

// The stored mark for no reference; such a value is not parked for the upgrade.
constexpr quint32 NoReference = 0xFFFFFFFF;

// Puts the parts one after another; their order matters, as items are streamed in list order.
Items join(std::initializer_list<Items> parts)
{
    Items all;
    for (const Items &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The payload of every action type with a fixed form, with the gates of older versions. Types
// 34, 44, 45 and 48 are read by their own steps.
const std::map<quint8, Items> &actionForms()
{
    // Built once, on the first call, and then shared by every action.
    static const std::map<quint8, Items> forms = [] {
        std::map<quint8, Items> f;
        // Each entry lists its items in stored order, a value by its width and its slot in p.
        f[0] = f[4] = f[5] = {P::value(Op::U32, 0), P::value(Op::U16, 1)};
        f[1] = f[2] = {P::value(Op::U32, 0), P::value(Op::U16, 1), P::value(Op::U32, 2)};
        // valueFrom also names the first version that stores the value and what stands in for it
        // before: version 10 has p[1] but not yet p[2], which becomes 0xFFFFFFFF.
        f[3] = {P::value(Op::U32, 0), P::valueFrom(Op::U8, 1, 9, 1), P::valueFrom(Op::U32, 2, 11, 0xFFFFFFFF)};
        f[8] = f[9] = {P::value(Op::U32, 0), P::value(Op::U16, 1), P::value(Op::U32, 2), P::value(Op::U16, 3)};
        f[10] = {P::value(Op::U16, 0), P::value(Op::U16, 1), P::value(Op::Bool, 2)};
        f[11] = {P::value(Op::U32, 0)};
        // Versions 197 to 262 put two extra words before p[0]. They must be read over, or every
        // later value would be shifted.
        f[13] = f[14] = f[15] = {P::dropped(M::DropU16, 197, 262), P::dropped(M::DropU16, 197, 262),
                                 P::value(Op::U8, 0),  P::value(Op::U32, 1), P::value(Op::U16, 2),
                                 P::value(Op::U8, 3),  P::value(Op::U16, 4), P::value(Op::I32, 5),
                                 P::value(Op::U16, 6), P::value(Op::I32, 7), P::value(Op::U16, 8)};
        // The two words added in version 188 stand in front, so older data begins with p[2].
        f[16] = f[17] = {P::valueFrom(Op::U16, 0, 188, 0), P::valueFrom(Op::U16, 1, 188, 0xFFFFFFFF),
                         P::value(Op::U8, 2),  P::value(Op::U32, 3), P::value(Op::U16, 4),
                         P::value(Op::I32, 5), P::value(Op::U16, 6), P::valueFrom(Op::U16, 7, 16, 0),
                         P::value(Op::U8, 8),  P::value(Op::U8, 9),  P::value(Op::U8, 10),
                         P::value(Op::U16, 11), P::value(Op::U16, 12), P::value(Op::U16, 13),
                         P::valueFrom(Op::U8, 14, 9, 0), P::valueFrom(Op::U16, 15, 9, 0xFFFFFFFF),
                         P::valueFrom(Op::U8, 16, 100, 0), P::valueFrom(Op::U16, 17, 100, 0xFFFFFFFF),
                         P::value(Op::U8, 18)};
        f[18] = {P::member(M::Serial), P::value(Op::U16, 0), P::value(Op::U16, 1), P::member(M::Text)};
        f[19] = {P::value(Op::U8, 0), P::value(Op::U8, 1), P::value(Op::I32, 2)};
        f[20] = {P::member(M::Remote), P::value(Op::U8, 0), P::member(M::Serial)};
        f[21] = {P::value(Op::U8, 0),  P::member(M::Serial), P::value(Op::U32, 1), P::memberFrom(M::Text, 20),
                 P::value(Op::U16, 2), P::value(Op::U16, 3), P::value(Op::U16, 4), P::value(Op::U8, 5),
                 P::value(Op::U8, 6)};
        f[22] = {P::member(M::Remote), P::member(M::Midi)};
        f[23] = {P::member(M::Remote),
                 P::value(Op::U8, 0),
                 P::valueFrom(Op::U8, 1, 256, 0),
                 {M::Value, Op::Bool, 1, 0, 255}, // the same place, a bool before 256
                 P::valueFrom(Op::U16, 2, 157, 0xFFFFFFFF),
                 P::valueFrom(Op::U16, 3, 157, 0xFFFFFFFF),
                 P::valueFrom(Op::U16, 4, 157, 0xFFFFFFFF)};
        // Grew at its end over the versions: version 251 stops after p[1], 252 goes on to p[6],
        // 253 adds p[7] and 258 adds p[8].
        const Items addressed = join({{P::member(M::Address), P::value(Op::U16, 0), P::value(Op::U16, 1)},
                                      {P::valueFrom(Op::U16, 2, 252, 0xFFFFFFFF),
                                       P::valueFrom(Op::U16, 3, 252, 0xFFFFFFFF),
                                       P::valueFrom(Op::U16, 4, 252, 0xFFFFFFFF),
                                       P::valueFrom(Op::U16, 5, 252, 0xFFFFFFFF),
                                       P::valueFrom(Op::U16, 6, 252, 0xFFFFFFFF)},
                                      {P::valueFrom(Op::U8, 7, 253, 8), P::valueFrom(Op::U16, 8, 258, 0xFFFFFFFF)}});
        // The same six types get the fixed controller id -5 in fixControllerId.
        for (quint8 t : {24, 25, 26, 27, 28, 40})
            f[t] = addressed;
        f[29] = {P::member(M::RemoteNumber), P::value(Op::Bool, 0)};
        f[30] = {P::member(M::Remote), P::value(Op::U16, 0), P::value(Op::U8, 1), P::value(Op::U16, 2),
                 P::value(Op::U8, 3),  P::value(Op::U16, 4), P::value(Op::U8, 5), P::value(Op::U8, 6),
                 P::value(Op::Bool, 7)};
        f[31] = {P::member(M::Serial), P::value(Op::U8, 0), P::value(Op::U16, 1), P::value(Op::I32, 2),
                 P::value(Op::U16, 3), P::valueFrom(Op::Bool, 4, 52, 0)};
        f[32] = f[33] = {P::member(M::Serial), P::member(M::Text), P::value(Op::U16, 0)};
        f[35] = f[37] = {P::value(Op::Bool, 0)};
        f[36] = f[49] = {P::value(Op::U8, 0), P::value(Op::U16, 1)};
        f[38] = {P::value(Op::Bool, 0), P::value(Op::U8, 1)};
        f[39] = {P::value(Op::U16, 0), P::value(Op::U32, 1), P::value(Op::U16, 2), P::value(Op::U32, 3),
                 P::value(Op::U16, 4), P::value(Op::U8, 5),  P::value(Op::U16, 6), P::value(Op::U32, 7),
                 P::value(Op::U16, 8)};
        f[41] = f[42] = f[43] = {P::value(Op::U32, 0), P::value(Op::U16, 1), P::value(Op::U32, 2)};
        f[46] = {P::member(M::IoModule)};
        f[47] = {P::value(Op::U16, 0), P::value(Op::Bool, 1)};
        return f;
    }();
    return forms;
}

constexpr quint8 FlagsType = 3;
constexpr quint8 RemoteType = 23;
constexpr quint8 PageType = 34;
constexpr quint8 CompositionType = 44;
constexpr quint8 OtherCompositionType = 45;
constexpr quint8 OldCompositionType = 48;

// Type 44 after p3: the sub-kind p4 and the values it asks for, the two words of versions
// 65-99, then p7 to p13.
Items compositionTail(quint32 subKind)
{
    // Sub-kind 1 has a 32-bit p[4], sub-kinds 2 and 3 a 16-bit one. Any other goes straight on to
    // the shared items, without p[4] and p[5].
    Items items = {P::value(Op::U16, 3)};
    if (subKind == 1)
        items.insert(items.end(), {P::value(Op::I32, 4), P::value(Op::U16, 5)});
    else if (subKind == 2 || subKind == 3)
        items.insert(items.end(), {P::value(Op::I16, 4), P::value(Op::U16, 5)});
    // The two ranges overlap: version 68 has only the dropped words, version 80 has them and p[6]
    // and p[7], and version 100 only p[6] and p[7].
    items.insert(items.end(), {P::dropped(M::DropU16, 65, 99), P::dropped(M::DropU16, 65, 99),
                               P::valueFrom(Op::U16, 6, 71, 0), P::valueFrom(Op::U16, 7, 71, 0),
                               P::value(Op::I32, 8), P::value(Op::U16, 9), P::value(Op::I32, 10),
                               P::value(Op::U16, 11), P::value(Op::Bool, 12)});
    return items;
}

// Type 45 after p[0]; unlike type 44 it has no sub-kind, so the list is constant.
const Items OtherCompositionTail = {P::value(Op::U16, 1), P::value(Op::U8, 2), P::value(Op::U16, 3),
                                    P::value(Op::U16, 4), P::value(Op::I32, 5), P::value(Op::U16, 6),
                                    P::value(Op::I32, 7), P::value(Op::U16, 8)};

} // namespace

void TriggerActionData::setType(quint8 type)
{
    // Setting the same type again leaves the payload as it is.
    if (type == m_type)
        return;
    // The old type has to be tested before it is overwritten, since the IO-module part is told
    // both the old and the new state.
    const bool was = m_type == IoModuleType;
    m_type = type;
    changeIoModuleType(was, type == IoModuleType);
}

// Replaces the controller id read from the stream where type and version dictate one. Type 14 gets
// -2 in version 200, for example, but keeps its stored id in version 263.
void TriggerActionData::fixControllerId(quint16 v)
{
    const quint8 t = m_type;
    if ((t >= 24 && t <= 28) || t == 40)
        controllerId = -5;
    else if (t == IoModuleType && v < 142)
        controllerId = -7;
    else if (t >= 13 && t <= 15 && v >= 197 && v <= 262)
        controllerId = -2;
    else if (t >= 41 && t <= 43 && v < 61)
        controllerId = -2;
}

// Expects type and controllerId to be set already. It may change both: type 48 turns into 44, and
// fixControllerId has the last word on the controller.
void TriggerActionData::readBody(InStream &in, quint32 actionId)
{
    const quint16 v = in.version();
    if (m_type == PageType) {
        readPageAction(in, actionId);
    } else if (m_type == CompositionType || m_type == OtherCompositionType) {
        readCompositionAction(in, actionId, false);
    } else if (m_type == OldCompositionType) {
        // The older form of type 44: a one-byte p1, p2, and the display p3 fixed.
        p[0] = Payload::readValue(in, Op::U8);
        p[1] = Payload::readValue(in, Op::U16);
        p[2] = 253;
        // Assigned directly, as neither type is the IO-module type and there is nothing to keep in
        // step. From here on the action is written as type 44.
        m_type = CompositionType;
        // The first three slots are filled, so reading resumes at the sub-kind.
        readCompositionAction(in, actionId, true);
    } else {
        // A type without an entry, such as 50 for no action, reads nothing.
        const auto it = actionForms().find(m_type);
        if (it != actionForms().end())
            readItems(in, it->second);
    }
    // If bit 2 or 3 is set in these versions, bits 0 and 1 are set as well: 0x04 becomes 0x07,
    // while 0x02 stays.
    if (m_type == FlagsType && v >= 9 && v <= 130 && (p[1] & 0x0C))
        p[1] |= 0x03;
    // Remote number 0 in data before version 157 becomes 1.
    if (m_type == RemoteType && v < 157 && remote.number == 0)
        remote.number = 1;
    fixControllerId(v);
}

void TriggerActionData::readPageAction(InStream &in, quint32 actionId)
{
    const quint16 v = in.version();
    if (v < 5) {
        // Versions before 5 hold neither value, so what they store is read over and both become 0.
        readItems(in, {P::member(M::DropSerial)});
        p[0] = 0;
        p[1] = 0;
    } else if ((v <= 58) || v == 62 || v == 63) {
        // A reference to an interface page in place of p1; the upgrade turns it into a number.
        quint32 reference = 0;
        in >> reference;
        // Parked under the action's id, by which the upgrade can find it; until then p[0] stays 0.
        if (reference != NoReference)
            CarryOver::pendingActionPageRefs().insert(actionId, reference);
        p[0] = 0;
        p[1] = Payload::readValue(in, Op::U16);
    } else {
        // Versions 59 to 61, and those from 64 on, store the number itself.
        p[0] = Payload::readValue(in, Op::U16);
        p[1] = Payload::readValue(in, Op::U16);
    }
    // Versions before 150 do not store this byte and get 2.
    p[2] = v >= 150 ? Payload::readValue(in, Op::U8) : 2;
}

// With fromSubKind, p[0] to p[2] must already be filled and reading starts at p[3]; otherwise it
// starts at p[0].
void TriggerActionData::readCompositionAction(InStream &in, quint32 actionId, bool fromSubKind)
{
    const quint16 v = in.version();
    if (!fromSubKind) {
        if (v < 85) {
            // A reference to a composition in place of p1; the upgrade turns it into a number.
            quint32 reference = 0;
            in >> reference;
            // Only a real reference is parked, and p[0] holds 0 until the upgrade.
            if (reference != NoReference)
                CarryOver::pendingActionCompositionRefs().insert(actionId, reference);
            p[0] = 0;
        } else {
            p[0] = Payload::readValue(in, Op::U16);
        }
        // Type 45 shares only the first value with type 44 and ends here.
        if (m_type == OtherCompositionType) {
            readItems(in, OtherCompositionTail);
            return;
        }
        p[1] = Payload::readValue(in, Op::U16);
        p[2] = Payload::readValue(in, Op::U8);
    }
    // Read on its own first, because its value decides which items follow.
    p[3] = Payload::readValue(in, Op::U16);
    Items tail = compositionTail(p[3]);
    tail.erase(tail.begin()); // the sub-kind is read
    readItems(in, tail);
}

// Writes the current form whatever version was loaded: pages and compositions go out as numbers,
// not as references.
void TriggerActionData::writeBody(OutStream &out) const
{
    if (m_type == PageType) {
        writeItems(out, {P::value(Op::U16, 0), P::value(Op::U16, 1), P::value(Op::U8, 2)});
    } else if (m_type == CompositionType) {
        writeItems(out, {P::value(Op::U16, 0), P::value(Op::U16, 1), P::value(Op::U8, 2)});
        // The tail starts with the sub-kind p[3], so it is not written separately; loading removes
        // that item because it has read it already.
        writeItems(out, compositionTail(p[3]));
    } else if (m_type == OtherCompositionType) {
        writeItems(out, {P::value(Op::U16, 0)});
        writeItems(out, OtherCompositionTail);
    } else {
        // Types without an entry write no payload, matching readBody.
        const auto it = actionForms().find(m_type);
        if (it != actionForms().end())
            writeItems(out, it->second);
    }
}
