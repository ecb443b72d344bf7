/*
 * Reads and writes test schedules whose stored length varies: three leading bytes, then a head
 * chosen by the kind, then values chosen by kind and sub-kind. Both directions walk the same two
 * slot tables, so a layout change made there reaches load and save together. The order is fixed,
 * since the kind must be in the byte array before the head can be picked, and the head before the
 * sub-kind is known. A settings record is two flags and two such schedules, each schedule between
 * its own tags.
 */
#include "lx_objects/dalitestsettings.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QtEndian>

#include <vector>

namespace {

// One stored value of a schedule: its width and the byte it starts at.
struct Slot
{
    int width;
    int offset;
};

// The values each kind stores after its head (kinds 0 and 1 have no sub-kind).
std::vector<Slot> slotsOf(quint8 kind, quint8 subKind)
{
    // A fresh schedule is kind 2, sub-kind 0, so it stores bytes 0 to 2, then 4 and 5 from the
    // head, then 8 and 9 from here: seven of the twelve. An unlisted kind or sub-kind adds
    // nothing.
    switch (kind) {
    case 0: return {{2, 4}};
    case 1: return {{1, 4}, {1, 5}};
    case 2:
        if (subKind == 0)
            return {{1, 8}, {1, 9}};
        if (subKind == 1)
            return {{4, 8}};
        return {};
    case 3:
        if (subKind == 0)
            return {{1, 9}};
        if (subKind == 1)
            return {{1, 9}, {1, 10}};
        return {};
    default: return {};
    }
}

// The values that lead to the sub-kind: kind 2 stores byte 4 and the sub-kind in byte 5, kind 3
// byte 4, a short at 6 and the sub-kind in byte 8.
std::vector<Slot> headOf(quint8 kind)
{
    if (kind == 2)
        return {{1, 4}, {1, 5}};
    if (kind == 3)
        return {{1, 4}, {2, 6}, {1, 8}};
    return {};
}

quint8 subKindOf(const DaliTestSchedule &schedule)
{
    // For kinds other than 2 and 3 this yields byte 8, which has no effect because slotsOf looks
    // at the sub-kind for those two only.
    return schedule.kind() == 2 ? schedule.byteAt(5) : schedule.byteAt(8);
}

} // namespace

DaliTestSchedule::DaliTestSchedule()
{
    m_bytes[2] = 2;
    m_bytes[4] = 1;
    m_bytes[8] = 1;
}

quint16 DaliTestSchedule::shortAt(int offset) const
{
    // Wider values lie in the array low byte first on every host, so byteAt and the comparison see
    // the same bytes everywhere.
    return qFromLittleEndian<quint16>(m_bytes.data() + offset);
}

void DaliTestSchedule::setShort(int offset, quint16 value)
{
    qToLittleEndian(value, m_bytes.data() + offset);
}

quint32 DaliTestSchedule::wordAt(int offset) const
{
    return qFromLittleEndian<quint32>(m_bytes.data() + offset);
}

void DaliTestSchedule::setWord(int offset, quint32 value)
{
    qToLittleEndian(value, m_bytes.data() + offset);
}

void DaliTestSchedule::load(InStream &in)
{
    in >> m_bytes[0] >> m_bytes[1] >> m_bytes[2];
    const auto readSlots = [&](const std::vector<Slot> &slots) {
        for (const Slot &slot : slots) {
            if (slot.width == 1) {
                in >> m_bytes[size_t(slot.offset)];
            } else if (slot.width == 2) {
                quint16 value = 0;
                in >> value;
                setShort(slot.offset, value);
            } else {
                quint32 value = 0;
                in >> value;
                setWord(slot.offset, value);
            }
        }
    };
    readSlots(headOf(kind()));
    // The sub-kind is taken only now, after the head has been read into the array; any earlier it
    // would be the value held before loading.
    readSlots(slotsOf(kind(), subKindOf(*this)));
}

void DaliTestSchedule::save(OutStream &out) const
{
    out << m_bytes[0] << m_bytes[1] << m_bytes[2];
    const auto writeSlots = [&](const std::vector<Slot> &slots) {
        for (const Slot &slot : slots) {
            if (slot.width == 1)
                out << m_bytes[size_t(slot.offset)];
            else if (slot.width == 2)
                out << shortAt(slot.offset);
            else
                out << wordAt(slot.offset);
        }
    };
    writeSlots(headOf(kind()));
    writeSlots(slotsOf(kind(), subKindOf(*this)));
}

void DaliTestSettings::load(InStream &in)
{
    in >> flagA >> flagB;
    in.readOpeningTag(DaliTestSchedule::TypeCode);
    scheduleA.load(in);
    in.readClosingTag(DaliTestSchedule::TypeCode);
    in.readOpeningTag(DaliTestSchedule::TypeCode);
    scheduleB.load(in);
    in.readClosingTag(DaliTestSchedule::TypeCode);
}

void DaliTestSettings::save(OutStream &out) const
{
    out << flagA << flagB;
    out.writeOpeningTag(DaliTestSchedule::TypeCode, true);
    scheduleA.save(out);
    out.writeClosingTag(DaliTestSchedule::TypeCode);
    out.writeOpeningTag(DaliTestSchedule::TypeCode, true);
    scheduleB.save(out);
    out.writeClosingTag(DaliTestSchedule::TypeCode);
}

void readDaliTestSettings(InStream &in, DaliTestSettings &settings)
{
    in.readOpeningTag(DaliTestSettings::TypeCode);
    settings.load(in);
    in.readClosingTag(DaliTestSettings::TypeCode);
}

void writeDaliTestSettings(OutStream &out, const DaliTestSettings &settings)
{
    out.writeOpeningTag(DaliTestSettings::TypeCode, true);
    settings.save(out);
    out.writeClosingTag(DaliTestSettings::TypeCode);
}
