/*
 * Reads and writes the payload of each element kind from a table that lists its items in stream
 * order. Plain values go into the numbered slots of one vector, while larger records have members
 * of their own. The constructor makes the slots, readItems fills them or uses fallbacks for
 * versions that lack them, and applyFixedValueRules then corrects single slots. Saving walks the
 * same table, so load and save agree as long as the table, the slot constants and the rules change
 * together.
 */
#include "lx_objects/timelineelpayload.h"

#include "lx_objects/recordstreaming.h"
#include "lx_objects/rgbdatastream.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <QtGlobal>

#include <cmath>
#include <limits>
#include <map>

namespace {

using Payload::Op;
using Item = TimelineElPayload::Item;
using Items = TimelineElPayload::Items;
using M = TimelineElPayload::Member;

const RGBData DefaultColour{0, 0, 0, 255, 128, 31};

Item v(Op op)
{
    return {M::Value, op};
}
// A value stored from the given version on; older streams load the fallback instead. The limit
// 0xFFFF leaves the range open at the top.
Item from(Op op, quint16 version, quint32 fallback)
{
    return {M::Value, op, version, 0xFFFF, fallback};
}
// The initial value is what a newly made payload holds, while the fallback is used only in
// loading.
Item initially(Op op, quint32 initial)
{
    return {M::Value, op, 0, 0xFFFF, 0, initial};
}
Item m(M member)
{
    return {member};
}
Items vs(std::initializer_list<Op> ops)
{
    Items items;
    for (Op op : ops)
        items.push_back(v(op));
    return items;
}
Items join(std::initializer_list<Items> parts)
{
    Items items;
    for (const Items &part : parts)
        items.insert(items.end(), part.begin(), part.end());
    return items;
}

// Slots count the plain values only and skip larger records. Kind 204 has three values, a contour,
// then more values, so its slot 4 is the second value after the contour. Inserting a value in the
// table shifts every later slot of that kind.
constexpr Op B = Op::Bool, U8 = Op::U8, U16 = Op::U16, U32 = Op::U32, I32 = Op::I32, F32 = Op::F32;

// Slots of the values that load rules touch.
constexpr int RateOf7 = 6, RateOf204 = 4, StepsOf207 = 5, DivisorOf211 = 4, PeriodOf211 = 5;
constexpr int W1Of200 = 9, W3Of200 = 11, StyleOf200 = 14;

// The order within an entry is the stored order, and it also fixes the slot numbers.
std::map<qint32, Items> makeTable()
{
    std::map<qint32, Items> t;
    const Items nine = vs({B, U32, U16, U16, U16, U32, U8, U16, U16});
    t[1] = join({{m(M::Gradient)}, vs({U16, U16})});
    t[2] = join({vs({B, U32, U16, I32, U16, U16, U16, U16}), {from(U8, 121, 1)}});
    t[3] = join({vs({B, U32, U32, U8, U16, U16, U8}), {from(U32, 29, 65536)}});
    t[4] = vs({I32, I32, U8});
    t[5] = vs({I32, U32});
    t[6] = vs({B, U32, I32, U32, U16, U16, U8, U8});
    t[7] = vs({B, U32, U16, U16, U16, U8, U16, U16, U8});
    t[8] = t[11] = nine;
    t[9] = join({{m(M::Gradient)}, vs({I32, U16, U8, U16, U16, U16, U16})});
    // Present from version 57 on except in 62; where it is absent it loads as 1, though a new
    // payload starts with 0.
    t[9].push_back({M::Value, U8, 57, 0xFFFF, 1, 0, 62});
    t[10] = vs({U8});
    t[12] = vs({B, U32, U16, U16, U16, U8, U16, U8, U16, U16});
    // An empty entry differs from a missing one: kind 13 has a payload that stores nothing.
    t[13] = {};
    t[14] = {m(M::NamedValues)};
    t[100] = vs({U32});
    t[200] = join({vs({U32, B, U32, I32, I32, U8, U16, U8, U8}),
                   // the old words come after the absent w1-w4, which set their fallbacks first
                   {from(U32, 109, 0), from(U32, 109, 0), from(U32, 109, 0), from(U32, 109, 0),
                    {M::OldWords, U32, 105, 108}, from(U16, 120, 0), from(U8, 183, 0)}});
    t[201] = join({vs({B, U32}), {m(M::Contour)}, vs({U8})});
    t[202] = {m(M::Gradient), m(M::Contour)};
    // Versions before 90 get flag 0 and 1.0 in the last two slots here; the element then derives
    // them from its colours.
    t[203] = join({vs({U16, U16}), {from(U16, 86, 12345), from(U8, 90, 0), from(F32, 90, Payload::fromFloat(1.0f))}});
    t[204] = join({vs({B, U32, U16}), {m(M::Contour)}, vs({U16, U16, U8, U8})});
    t[205] = join({vs({U16, U16}), {from(U32, 123, 0), from(U32, 123, 0), from(U32, 123, 0), from(U32, 123, 0),
                                    from(U16, 120, 0)}});
    t[206] = join({vs({U32, B, U32}), {m(M::Parameters)}});
    t[207] = join({{m(M::Gradient)}, vs({B, U32, U16, U16, U16, U16, U16, U16})});
    // The old colour flag stands between the values and the text up to version 102, and takes no
    // slot.
    t[208] = join({vs({B, U32, U16}), {{M::OldTextColour, U8, 0, 102}, m(M::Text), m(M::TextProperties)}});
    t[209] = join({vs({B, U32, U16, I32, U8}), {m(M::Contour), from(U8, 100, 0)}});
    t[210] = {m(M::Particles)};
    t[211] = t[212] = t[213] = join({vs({B, U32, U16, F32, F32}), {from(U32, 89, 0)}, vs({U8, U16})});
    t[214] = join({{m(M::Gradient)}, vs({B, U32, I32, U8, U8, U8, U8, U8, U16})});
    t[215] = join({{m(M::Gradient)}, vs({B, U32, U16, U8, U16, U16})});
    t[216] = {m(M::Gradient), m(M::Colour), initially(B, 0), initially(U32, 1), initially(U16, 20),
              initially(U16, 20), initially(U16, 20), initially(U16, 40), initially(U16, 0)};
    t[217] = join({vs({B, U32}), {m(M::Gradient)}, vs({U16, U16, U16, F32, U16, U16, I32, U16, U16})});
    t[218] = join({vs({B, U32, U16}), {m(M::Contour)}, vs({U8, U16, U8, U16, U16})});
    t[219] = vs({B, U32, U16, U16, U8, U16, U32, U32, U8, U16, U16});
    t[300] = t[301] = vs({U8, U8});
    t[302] = join({{m(M::Colour)}, vs({U8})});
    t[303] = vs({U8, U8, U8});
    return t;
}

const std::map<qint32, Items> &table()
{
    // Built once on first use and constant afterwards, so the pointers itemsOf returns stay valid
    // while the program runs.
    static const std::map<qint32, Items> t = makeTable();
    return t;
}

bool present(const Item &item, quint16 version)
{
    // Both ends of the range belong to it, and an except of 0 means no version is left out.
    return version >= item.from && version <= item.upTo && (item.except == 0 || version != item.except);
}

bool isValue(const Item &item)
{
    return item.member == M::Value;
}

// The period of old float records: the whole part of 3525 / divisor, clamped to the stored
// width so that a tiny or damaged divisor cannot overflow the conversion.
quint32 periodFromDivisor(float divisor)
{
    // A divisor of 120 gives 29.375, so 29. Zero and NaN are caught here because neither yields a
    // usable quotient.
    if (divisor == 0.0f || std::isnan(divisor))
        return 0;
    const double period = std::trunc(3525.0 / double(divisor));
    if (period >= double(std::numeric_limits<quint32>::max()))
        return std::numeric_limits<quint32>::max();
    if (period <= double(std::numeric_limits<qint32>::min()))
        return quint32(std::numeric_limits<qint32>::min());
    // A negative period goes through qint32, as converting a negative double straight to unsigned
    // is undefined: -2 gives -1762, held as 4294965534.
    return period < 0 ? quint32(qint32(period)) : quint32(period);
}

void readNamedValues(InStream &in, std::vector<TimelineElPayload::NamedValue> &list)
{
    list.clear();
    quint16 count = 0;
    in >> count;
    // The count is checked before the loop relies on it.
    in.checkCount(count);
    for (quint16 i = 0; i < count; ++i) {
        bool isPresent = false;
        in >> isPresent;
        // An absent entry has neither name nor value in the stream. It is dropped, so five entries
        // with two absent are saved as three.
        if (!isPresent)
            continue;
        TimelineElPayload::NamedValue entry;
        quint32 value = 0;
        in >> entry.name >> value;
        entry.value = qint32(value);
        list.push_back(entry);
    }
}

void writeNamedValues(OutStream &out, const std::vector<TimelineElPayload::NamedValue> &list)
{
    out << quint16(list.size());
    for (const TimelineElPayload::NamedValue &entry : list) {
        out << entry.value.has_value();
        // An entry without a value is written as its flag alone, so its name does not survive a
        // reload.
        if (entry.value)
            out << entry.name << quint32(*entry.value);
    }
}

} // namespace

const TimelineElPayload::Items *TimelineElPayload::itemsOf(qint32 kind)
{
    const auto found = table().find(kind);
    return found == table().end() ? nullptr : &found->second;
}

TimelineElPayload::TimelineElPayload(qint32 kind)
    : m_kind(kind)
{
    if (const Items *items = itemsOf(kind)) {
        // Makes one slot for each plain value, which readItems and save rely on when they index
        // the vector without checking.
        for (const Item &item : *items) {
            if (isValue(item))
                values.push_back(item.initial);
        }
    }
    if (kind == 216 || kind == 302)
        colour = DefaultColour;
}

void TimelineElPayload::load(InStream &in, std::vector<RGBData> &colours)
{
    // This old record has a field order of its own that the version ranges in the table cannot
    // express, and it fills every slot itself.
    if (m_kind == 8 && in.version() < 111) {
        readOldKind8(in, colours);
        return;
    }
    if (const Items *items = itemsOf(m_kind))
        readItems(in, *items, colours);
    applyFixedValueRules(in.version());
}

void TimelineElPayload::readItems(InStream &in, const Items &items, std::vector<RGBData> &colours)
{
    const quint16 version = in.version();
    size_t slot = 0;
    for (const Item &item : items) {
        if (isValue(item)) {
            // An absent value still uses up its slot, so the slot numbers mean the same in every
            // version.
            values[slot++] = present(item, version) ? Payload::readValue(in, item.op) : item.fallback;
            continue;
        }
        if (!present(item, version))
            continue;
        switch (item.member) {
        case M::Gradient: Archive::readRecord(in, gradient); break;
        case M::Colour: readRGBData(in, colour); break;
        case M::Contour: Archive::readRecord(in, contour); break;
        case M::NamedValues: readNamedValues(in, namedValues); break;
        case M::Parameters: Archive::readRecord(in, parameters); break;
        case M::Text: Archive::readRecord(in, text); break;
        case M::TextProperties: Archive::readRecord(in, textProperties); break;
        case M::Particles: Archive::readRecord(in, particles); break;
        // All four words must be read to keep the stream in step, but only the first two are kept.
        // The w1 to w4 items have already put 0 in these slots, so the words are not overwritten.
        case M::OldWords: {
            quint32 words[4] = {};
            for (quint32 &word : words)
                in >> word;
            values[W1Of200] = words[0];
            values[W3Of200] = words[1];
            break;
        }
        case M::OldTextColour: {
            quint8 flag = 0;
            in >> flag;
            // Either way the list gains a colour: flag 0 appends a fixed one, any other flag
            // appends a copy of the first and sets the first one's alpha to 0. With another flag
            // and no colours, nothing changes.
            if (flag == 0) {
                colours.push_back(RGBData{0, 0, 0, 0, 128, 31});
            } else if (!colours.empty()) {
                colours.push_back(colours.front());
                colours.front().a = 0;
                colours.front().mask |= 0x08;
            }
            break;
        }
        case M::Value: break;
        }
    }
}

void TimelineElPayload::applyFixedValueRules(quint16 version)
{
    switch (m_kind) {
    case 7:
        // A zero rate is replaced whatever the version, so a stored 0 is saved back as 100; kind
        // 204 does the same.
        if (values[RateOf7] == 0)
            values[RateOf7] = 100;
        break;
    case 204:
        if (values[RateOf204] == 0)
            values[RateOf204] = 100;
        break;
    case 207:
        // Before version 84 larger counts are cut to 8: 12 becomes 8 and 5 stays.
        if (version < 84 && values[StepsOf207] > 8)
            values[StepsOf207] = 8;
        break;
    case 200:
        if (version < 199 && values[StyleOf200] == 2)
            values[StyleOf200] = 0;
        break;
    case 211:
    case 212:
    case 213:
        // Before version 89 the period is absent and its slot holds the fallback 0, so it is
        // worked out from the float in the slot before it.
        if (version < 89)
            values[PeriodOf211] = periodFromDivisor(floatValue(DivisorOf211));
        break;
    default:
        break;
    }
}

void TimelineElPayload::readOldKind8(InStream &in, std::vector<RGBData> &colours)
{
    quint16 a = 0, b = 0, e = 0, f = 0, i = 0, j = 0;
    bool c = false;
    quint32 d = 0, g = 0;
    quint8 h = 0;
    in >> a >> b >> c >> d >> e >> f >> g >> h >> i >> j;
    RGBData colour{255, 255, 255, 255, quint8(b <= 255 ? b : 255), 0x1F};
    // With e at 0 the white is dimmed by a in 16.16 fixed point, where 0x8000 rounds to nearest:
    // 128 gives s = 32896 and components of 128, while 255 keeps them at 255.
    if (e == 0) {
        const qint64 s = (qint64(a) * 65536) / 255;
        for (quint8 *component : {&colour.r, &colour.g, &colour.b})
            *component = quint8((s * *component + 0x8000) >> 16);
    }
    // Replaces whatever colours the element had already read.
    colours.assign(1, colour);
    // The old fields are put in the slot order of the current kind 8, with a moving from first to
    // fourth, so save can write them by the table.
    values = {c ? 1u : 0u, d, e, a, f, g, h, i, j};
}

// The version ranges are not consulted: every plain value is written, including those that were
// absent when loaded and hold fallbacks or derived values.
void TimelineElPayload::save(OutStream &out) const
{
    const Items *items = itemsOf(m_kind);
    if (!items)
        return;
    size_t slot = 0;
    for (const Item &item : *items) {
        switch (item.member) {
        // The slot advances only for plain values, the same count as in readItems.
        case M::Value: Payload::writeValue(out, item.op, values[slot++]); break;
        case M::Gradient: Archive::writeRecord(out, gradient); break;
        case M::Colour: writeRGBData(out, colour); break;
        case M::Contour: Archive::writeRecord(out, contour); break;
        case M::NamedValues: writeNamedValues(out, namedValues); break;
        case M::Parameters: Archive::writeRecord(out, parameters); break;
        case M::Text: Archive::writeRecord(out, text); break;
        case M::TextProperties: Archive::writeRecord(out, textProperties); break;
        case M::Particles: Archive::writeRecord(out, particles); break;
        case M::OldWords:
        case M::OldTextColour: break; // old forms only
        }
    }
}
