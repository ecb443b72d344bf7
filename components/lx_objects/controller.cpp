/*
 * Streams controller records of many versions and answers questions about the settings that depend
 * on the kind. Each kind has a table of fields, and the same table sizes the block in setKind,
 * drives reading and drives writing, so the three stay in step. Values live in m_block by their
 * position among the kept rows, and the accessors use fixed positions in it. Loading must set the
 * kind before the block is read and read the replications before the block, because an old block
 * can still change replication 0. Saving writes one layout without version checks.
 */
#include "lx_objects/controller.h"

#include "lx_objects/carryovertables.h"
#include "lx_objects/devicetypenames.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/payloadfields.h"
#include "lx_objects/recordstreaming.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

namespace {

using RecordStreaming::readCount;

// The type fixes how many bytes a row takes in the stream. The two legacy types also select their
// own version rule in fieldPresent and get no slot in the block.
enum class Stored : quint8 { U8, U16, U32, I32, Bool, LegacyU32, LegacyU16 };

using Presence = bool (*)(quint16 version);

// One stored value of a kind block. Legacy values are read where present and never kept in the
// block or written.
struct BlockField
{
    Stored type;
    quint16 from = 0;                 // present from this version on
    quint32 fallback = 0;             // the value when absent
    Presence present = nullptr;       // overrides from when set
};

// Present in versions 56 to 61 and again from 63 on; a version 62 stream takes the row's fallback
// of 1.
bool secondFieldOfKind2(quint16 v)
{
    return v > 55 && v != 62;
}

// A uint32 that versions up to 111 and 120 to 124 held; read and dropped.
bool legacyWordPresent(quint16 v)
{
    return v <= 111 || (v >= 120 && v <= 124);
}

// A uint16 that versions 153 to 185 held per controller; it is now replication 0's value.
bool legacyShortPresent(quint16 v)
{
    return v >= 153 && v <= 185;
}

constexpr quint32 None = quint32(-1);

// Row order is stream order, so moving a row breaks reading. A kept row inserted before a position
// used by an accessor also shifts that position; here the twelfth row is the linked controller, at
// 9 once the two legacy rows before it are left out.
const BlockField kind1[] = {
    {Stored::U8},  {Stored::U8},        {Stored::U16, 104, 0}, {Stored::U16, 104, 0},
    {Stored::Bool}, {Stored::Bool, 126, 1}, {Stored::Bool},    {Stored::U32},
    {Stored::U32}, {Stored::LegacyU32}, {Stored::LegacyU16},   {Stored::U32},
    {Stored::U8},  {Stored::U16},       {Stored::U8},          {Stored::U16},
    {Stored::U16}, {Stored::U8},        {Stored::U16},         {Stored::U8},
};

const BlockField kind2[] = {
    {Stored::U8},  {Stored::Bool, 0, 1, secondFieldOfKind2},
    {Stored::U32}, {Stored::U8},
    {Stored::U8},  {Stored::U8},
    {Stored::U32}, {Stored::U32},
    {Stored::LegacyU32}, {Stored::Bool},
    {Stored::U32}, {Stored::I32},
    {Stored::I32}, {Stored::U16},
    {Stored::U8, 134, 0}, {Stored::U8},
    {Stored::U16}, {Stored::U8, 192, 100},
    {Stored::Bool, 69, 0}, {Stored::U16, 69, 1920},
    {Stored::U16, 69, 1080},
};

const BlockField kind3[] = {
    {Stored::U8},          {Stored::Bool},        {Stored::U32},          {Stored::U32},
    {Stored::LegacyU32},   {Stored::LegacyU16},   {Stored::U8},           {Stored::U16},
    {Stored::U8, 10, 0},   {Stored::U16, 10, 0xFFFF}, {Stored::U16, 10, 0}, {Stored::U8},
    {Stored::U8},          {Stored::U32},         {Stored::U32},          {Stored::Bool},
    {Stored::Bool},        {Stored::Bool},        {Stored::U32},          {Stored::U16, 104, 0},
    {Stored::U16, 104, 0}, {Stored::Bool},        {Stored::Bool, 129, 1}, {Stored::U32},
};

// Kinds 4 and 5 share this layout. The fifth kept value is the video output flag and the last one,
// at 12, the pixture container.
const BlockField kind45[] = {
    {Stored::U8, 66, 1},    {Stored::U32, 66, 0},  {Stored::U32, 66, 0},    {Stored::LegacyU32},
    {Stored::Bool, 66, 1},  {Stored::Bool, 124, 0}, {Stored::I32, 124, 0},  {Stored::I32, 124, 0},
    {Stored::U16, 124, 1},  {Stored::U8, 124, 0},  {Stored::U8, 66, 0},     {Stored::U16, 66, 0xFFFF},
    {Stored::U8, 192, 100}, {Stored::U32},
};

const BlockField kind6[] = {
    {Stored::U8}, {Stored::U8}, {Stored::U32}, {Stored::U32}, {Stored::Bool}, {Stored::Bool}, {Stored::U32},
};

struct BlockTable
{
    const BlockField *fields = nullptr;
    int count = 0;
};

template <size_t N>
constexpr BlockTable table(const BlockField (&fields)[N])
{
    return {fields, int(N)};
}

// An unknown kind gets an empty table, so its block has no values and nothing is read or written
// for it.
BlockTable blockTable(quint8 kind)
{
    switch (kind) {
    case 1: return table(kind1);
    case 2: return table(kind2);
    case 3: return table(kind3);
    case 4:
    case 5: return table(kind45);
    case 6: return table(kind6);
    default: return {};
    }
}

bool isLegacy(const BlockField &field)
{
    return field.type == Stored::LegacyU32 || field.type == Stored::LegacyU16;
}

// Gives the size of the block: kind 1 has 20 rows, two of them legacy, which leaves 18 values.
int storedFieldCount(quint8 kind)
{
    const BlockTable t = blockTable(kind);
    int count = 0;
    for (int i = 0; i < t.count; ++i)
        count += isLegacy(t.fields[i]) ? 0 : 1;
    return count;
}

// Positions of the values the system reads, counted among the kept values of a block.
constexpr int LinkedControllerIndex = 9;     // kind 1
constexpr int VideoPixelMatrixIndex = 9;     // kind 2
constexpr int VideoOutputIndex = 4;          // kinds 4 and 5
constexpr int PixtureContainerIndex = 12;    // kinds 4 and 5

// These bounds decide whether placements follow the kind block in the stream. A wrong bound would
// shift every read after it.
constexpr quint16 FirstPlacementVersion = 62;
constexpr quint16 LastPlacementVersion = 171;

Payload::Op opOf(Stored type)
{
    switch (type) {
    case Stored::U8: return Payload::Op::U8;
    case Stored::U16:
    case Stored::LegacyU16: return Payload::Op::U16;
    case Stored::I32: return Payload::Op::I32;
    case Stored::Bool: return Payload::Op::Bool;
    case Stored::U32:
    case Stored::LegacyU32: break;
    }
    return Payload::Op::U32;
}

// Legacy rows are decided by type alone, so a from or present given in such a row would have no
// effect. For the others a predicate replaces the from version entirely.
bool fieldPresent(const BlockField &field, quint16 v)
{
    if (field.type == Stored::LegacyU32)
        return legacyWordPresent(v);
    if (field.type == Stored::LegacyU16)
        return legacyShortPresent(v);
    if (field.present)
        return field.present(v);
    return v >= field.from;
}

// Placements no longer belong to the controller, but they must be read to reach the fields behind
// them. They are parked under controller id and key, since the objects made from them are created
// only later, by ControllerUpgrade::createLegacyAdjustments.
void readLegacyPlacements(InStream &in, quint32 controllerId)
{
    using namespace Archive::StreamCode;
    in.readOpeningTag(Map);
    const quint32 count = readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        quint8 key = 0;
        in >> key;
        Orvik placement;
        in.readOpeningTag(Orvik::TypeCode);
        placement.load(in);
        in.readClosingTag(Orvik::TypeCode);
        CarryOver::legacyControllerPlacements().insert({controllerId, key}, placement);
    }
    in.readClosingTag(Map);
}

} // namespace

Controller::Controller() = default;
Controller::~Controller() = default;

quint32 Controller::typeId() const
{
    return TypeCode;
}

Controller *Controller::clone() const
{
    return new Controller(*this);
}

// The kind and the block size change only together here. The accessors rely on that when they
// index the block after checking nothing but the kind. New values are zero; the fallbacks of the
// tables apply only while loading.
void Controller::setKind(quint8 kind)
{
    m_kind = kind;
    m_block.assign(size_t(storedFieldCount(kind)), 0);
}

void Controller::setKindValue(int index, quint32 value)
{
    if (index >= 0 && size_t(index) < m_block.size())
        m_block[size_t(index)] = value;
}

// Replications with an empty serial are included too.
QMap<quint32, QString> Controller::replicationEntries() const
{
    QMap<quint32, QString> entries;
    for (const auto &[id, replication] : m_replications)
        entries.insert(id, replication.serial);
    return entries;
}

quint32 Controller::videoPixelMatrixId() const
{
    return m_kind == 2 ? m_block[VideoPixelMatrixIndex] : None;
}

quint32 Controller::pixtureContainerId() const
{
    return (m_kind == 4 || m_kind == 5) ? m_block[PixtureContainerIndex] : None;
}

quint32 Controller::linkedControllerId() const
{
    return m_kind == 1 ? m_block[LinkedControllerIndex] : None;
}

bool Controller::hasVideoOutput() const
{
    return (m_kind == 4 || m_kind == 5) && m_block[VideoOutputIndex] != 0;
}

void Controller::load(InStream &in)
{
    const quint16 v = in.version();
    quint8 kind = 0;
    in >> kind;
    // Sizes the block for the kind just read; readKindBlock stores into it without growing it.
    setKind(kind);
    in >> commonValueA;
    commonValueB = None;
    if (v >= 135)
        in >> commonValueB;
    in >> m_number >> m_name;
    // Has to run before readKindBlock, since it clears the replications and would otherwise
    // discard the value that an old block puts into replication 0.
    readReplications(in);
    commonValueC = 2;
    if (v >= 81)
        in >> commonValueC;
    in >> serialBaudRate >> serialDataBits >> serialStopBits;
    serialParity = RecordStreaming::readByteAsInt(in);
    in >> serialOption;
    for (quint8 &byte : byteTriples)
        in >> byte;
    readKindBlock(in);
    // The placements sit between the kind block and flagA, and for kinds 4 and 5 only. Version 171
    // still has them, version 172 does not.
    if ((m_kind == 4 || m_kind == 5) && v >= FirstPlacementVersion && v <= LastPlacementVersion)
        readLegacyPlacements(in, RecordStreaming::loadingObjectId(in));
    in >> flagA;
    // The stream order is flagA, flagB, flagC, flagD, although flagB arrived much later than the
    // last two. A version 100 stream therefore goes from flagA straight to flagC.
    flagB = false;
    if (v >= 257)
        in >> flagB;
    flagC = false;
    flagD = false;
    if (v >= 78)
        in >> flagC >> flagD;
}

// Three layouts exist: up to 137 a single serial, which becomes replication 0; from 138 to 185 a
// map that is read and dropped; from 186 on tagged entries with serial and value.
void Controller::readReplications(InStream &in)
{
    const quint16 v = in.version();
    m_replications.clear();
    if (v <= 137) {
        QString serial;
        in >> serial;
        m_replications[0].serial = serial;
    } else if (v <= 185) {
        // A per-replication text map that nothing uses any more.
        QMap<quint32, QString> dropped;
        // Read only to move the stream past the map; the serials stay empty for these versions.
        Archive::readElement(in, dropped);
    } else {
        in.readOpeningTag(Archive::StreamCode::Map);
        const quint32 count = readCount(in);
        for (quint32 i = 0; i < count; ++i) {
            quint32 key = 0;
            in >> key;
            Replication replication;
            in.readOpeningTag(ReplicationCode);
            in >> replication.serial >> replication.value;
            in.readClosingTag(ReplicationCode);
            m_replications[key] = replication;
        }
        in.readClosingTag(Archive::StreamCode::Map);
    }
    // Guarantees that replication 0 exists after loading, whichever layout was read. An entry that
    // is already there stays as it is.
    m_replications.try_emplace(0);
}

// Walks the rows in stream order with two counters: i counts all rows, kept only those with a
// slot. An absent row reads nothing and still fills its slot with the fallback, so positions are
// the same for every version.
void Controller::readKindBlock(InStream &in)
{
    const quint16 v = in.version();
    const BlockTable t = blockTable(m_kind);
    size_t kept = 0;
    for (int i = 0; i < t.count; ++i) {
        const BlockField &field = t.fields[i];
        const bool present = fieldPresent(field, v);
        const quint32 value = present ? Payload::readValue(in, opOf(field.type)) : field.fallback;
        // A present value moves to replication 0, as in versions 153 to 185. When absent it is
        // left alone, because from 186 on the replication entries have already supplied it.
        if (field.type == Stored::LegacyU16) {
            if (present)
                m_replications[0].value = quint16(value);
        } else if (field.type != Stored::LegacyU32) {
            // Signed values are held as their bit pattern: -1 is stored as 0xFFFFFFFF and written
            // back with the same bits.
            m_block[kept++] = value;
        }
    }
}

void Controller::save(OutStream &out)
{
    out << m_kind << commonValueA << commonValueB << m_number << m_name;
    out.writeOpeningTag(Archive::StreamCode::Map, true);
    out << quint32(m_replications.size());
    for (const auto &[id, replication] : m_replications) {
        out << id;
        out.writeOpeningTag(ReplicationCode, true);
        out << replication.serial << replication.value;
        out.writeClosingTag(ReplicationCode);
    }
    out.writeClosingTag(Archive::StreamCode::Map);
    out << commonValueC << serialBaudRate << serialDataBits << serialStopBits;
    RecordStreaming::writeIntAsByte(out, serialParity);
    out << serialOption;
    for (quint8 byte : byteTriples)
        out << byte;
    writeKindBlock(out);
    out << flagA << flagB << flagC << flagD;
}

// Skips legacy rows without advancing kept, which mirrors readKindBlock and keeps each value with
// its row.
void Controller::writeKindBlock(OutStream &out) const
{
    const BlockTable t = blockTable(m_kind);
    size_t kept = 0;
    for (int i = 0; i < t.count; ++i) {
        if (!isLegacy(t.fields[i]))
            Payload::writeValue(out, opOf(t.fields[i].type), m_block[kept++]);
    }
}

QString controllerDisplayName(int controllerId, bool withNumberPrefix, quint8 brand, bool *usedDefaultName,
                              int database)
{
    if (controllerId == -1)
        return QString();
    const Archive::ObjectPtr<Controller> controller =
        Archive::findObject(DraftelArray::Controller, Archive::ObjectId(controllerId), database);
    if (!controller)
        return QString();
    QString result = controller->name();
    // Taken before the default is filled in, since result is never empty afterwards.
    const bool useDefault = result.isEmpty();
    if (useDefault) {
        // The literals are only marked for translation here; translate looks them up at run time
        // and needs the same context, "Controller".
        const char *word = controller->kind() == 6 ? QT_TRANSLATE_NOOP("Controller", "Touch Device")
                                                   : QT_TRANSLATE_NOOP("Controller", "Controller");
        result = QCoreApplication::translate("Controller", word) + QLatin1Char(' ')
                 + QString::number(controller->number());
    }
    if (usedDefaultName)
        *usedDefaultName = useDefault;
    // The number can appear twice: an unnamed touch device with number 3 becomes "3: Touch Device
    // 3".
    if (withNumberPrefix)
        result = QString::number(controller->number()) + QStringLiteral(": ") + result;
    if (brand != 3)
        result += QStringLiteral(" (") + typeName(controller->kind(), brand) + QLatin1Char(')');
    return result;
}
