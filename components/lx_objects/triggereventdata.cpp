/*
 * Stores what fires a trigger: two ids, then a payload whose items depend on the event type. Types
 * with a fixed form take their list from a table, while types 16 and 30 stream a head first and
 * choose the tail by a value in it. Reading and writing share these lists, so a new form needs
 * only one entry. The type must be set before readBody, whereas write puts out the type byte
 * itself.
 */
#include "lx_objects/triggereventdata.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <map>

namespace {

using Op = Payload::Op;
using M = TriggerPayload::Member;
using P = TriggerPayload;

// The payload of every event type with a fixed form; 16 and 30 depend on their first values.
const std::map<quint8, TriggerPayload::Items> &eventForms()
{
    // The lambda runs on the first call only. List order is stream order, and a slot only says
    // where in p a value lands: type 12 reads slot 0, then the serial, then slot 1.
    static const std::map<quint8, TriggerPayload::Items> forms = [] {
        std::map<quint8, TriggerPayload::Items> f;
        for (quint8 t : {2, 3, 4, 5})
            f[t] = {P::value(Op::U32, 0), P::value(Op::U32, 1)};
        f[6] = {P::member(M::DateMask)};
        f[7] = f[8] = {P::value(Op::U8, 0), P::value(Op::I16, 1)};
        f[9] = f[21] = {P::member(M::Remote), P::value(Op::U8, 0), P::value(Op::U8, 1)};
        f[10] = {P::member(M::Remote), P::value(Op::U8, 0), P::value(Op::U8, 1), P::value(Op::U8, 2),
                 P::value(Op::U8, 3)};
        f[11] = {P::member(M::Remote), P::value(Op::U8, 0), P::member(M::Serial)};
        f[12] = {P::value(Op::U8, 0), P::member(M::Serial), P::value(Op::U16, 1)};
        f[13] = {P::value(Op::U16, 0), P::value(Op::U8, 1), P::value(Op::U8, 2), P::value(Op::U8, 3)};
        f[14] = {P::member(M::Remote), P::member(M::Midi)};
        f[15] = {P::member(M::Remote), P::value(Op::U8, 0), P::value(Op::U8, 1), P::value(Op::Bool, 2),
                 P::value(Op::U8, 3), P::value(Op::U8, 4), P::value(Op::U8, 5)};
        f[17] = {P::value(Op::U32, 0), P::value(Op::U8, 1)};
        f[18] = {P::member(M::Address), P::value(Op::U8, 0), P::value(Op::Bool, 1)};
        f[19] = f[20] = {P::member(M::Remote)};
        f[22] = {P::member(M::Serial), P::value(Op::U8, 0)};
        f[23] = f[24] = {P::member(M::Serial)};
        f[25] = {P::member(M::Serial), P::value(Op::Bool, 0)};
        f[26] = {P::member(M::Serial), P::member(M::Text)};
        f[27] = {P::value(Op::U8, 0), P::value(Op::I16, 1), P::value(Op::I16, 2), P::value(Op::U8, 3)};
        f[28] = f[35] = {P::value(Op::Bool, 0)};
        f[31] = f[32] = {P::value(Op::U32, 0)};
        f[33] = {P::member(M::IoModule)};
        f[34] = {P::value(Op::U8, 0)};
        return f;
    }();
    return forms;
}

constexpr quint8 SelectorType = 16;
constexpr quint8 CodeType = 30;

// Type 16: p1, the selector p2 and p3, then what the selector asks for.
TriggerPayload::Items selectorTail(quint32 selector)
{
    // The head fills slots 0 to 2, so the tail starts at slot 3. Selector 3 reads slots 3 and 4,
    // selector 4 reads slot 3 alone and selector 5 reads nothing; slots that are not read keep
    // their values.
    if (selector == 0 || selector == 3)
        return {P::value(Op::U8, 3), P::value(Op::U8, 4)};
    if (selector == 1 || selector == 2 || selector == 4)
        return {P::value(Op::U8, 3)};
    return {};
}

// Type 30: p1, then three, two or no words by p1.
TriggerPayload::Items codeTail(quint32 code)
{
    // Code 16384 covers slots 1 to 3, code 16385 covers slots 1 and 2, and code 16390 adds
    // nothing.
    if (code == 16384)
        return P::values(Op::U32, 1, 3);
    if (code >= 16385 && code <= 16389)
        return P::values(Op::U32, 1, 2);
    return {};
}

const TriggerPayload::Items SelectorHead = {P::value(Op::U32, 0), P::value(Op::U8, 1), P::value(Op::U8, 2)};
const TriggerPayload::Items CodeHead = {P::value(Op::U16, 0)};

} // namespace

void TriggerEventData::setType(quint8 type)
{
    if (type == m_type)
        return;
    // changeIoModuleType needs the state before and after the change, so the old type is compared
    // before it is replaced.
    const bool was = m_type == IoModuleType;
    m_type = type;
    changeIoModuleType(was, type == IoModuleType);
}

void TriggerEventData::readBody(InStream &in)
{
    const quint16 v = in.version();
    quint32 controller = 0;
    in >> controller;
    controllerId = qint32(controller);
    // Below version 140 the stream has no second id and auxId keeps its value, which is -6 in a
    // fresh record.
    if (v >= 140) {
        quint32 aux = 0;
        in >> aux;
        auxId = qint32(aux);
    }
    // The id read above is consumed for every type, even where it is replaced below. Type 33 from
    // version 141 ends with -7, from version 142 with the stored id.
    readPayload(in);
    // These types name no controller of their own any more.
    if (m_type == 16 || m_type == 17 || m_type == 18)
        controllerId = -5;
    else if (m_type == IoModuleType && v < 142)
        controllerId = -7;
}

void TriggerEventData::readPayload(InStream &in)
{
    if (m_type == SelectorType) {
        readItems(in, SelectorHead);
        // The selector is in slot 1 only after the head has been read, so these two reads cannot
        // be swapped.
        readItems(in, selectorTail(p[1]));
    } else if (m_type == CodeType) {
        readItems(in, CodeHead);
        readItems(in, codeTail(p[0]));
    } else {
        const auto it = eventForms().find(m_type);
        if (it != eventForms().end())
            readItems(in, it->second);
    }
}

void TriggerEventData::write(OutStream &out) const
{
    // Negative ids go out as unsigned words: -2 is stored as 0xFFFFFFFE, and the cast in readBody
    // turns it back into -2.
    out << m_type << quint32(controllerId) << quint32(auxId);
    writePayload(out);
}

void TriggerEventData::writePayload(OutStream &out) const
{
    if (m_type == SelectorType) {
        writeItems(out, SelectorHead);
        // The tail follows the value p[1] has now, so changing the selector in memory also changes
        // which slots are stored.
        writeItems(out, selectorTail(p[1]));
    } else if (m_type == CodeType) {
        writeItems(out, CodeHead);
        writeItems(out, codeTail(p[0]));
    } else {
        const auto it = eventForms().find(m_type);
        if (it != eventForms().end())
            writeItems(out, it->second);
    }
}
