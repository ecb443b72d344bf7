/*
 * Keeps a playlist's actions in slots whose index is the action id, and the playing order as a
 * separate list of those ids. Two bounds split the order: start section before m_startCount, main
 * section up to m_endStart, end section after it. A looping playlist closes its main section with
 * a jump to that section's first position. Edits must keep slots, order, bounds and that jump in
 * step.
 */
#include "model/playlist.h"

#include "model/jumpplayaction.h"
#include "model/lengthvisitor.h"
#include "model/playlistvisitor.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <QCoreApplication>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace Vesk {

namespace {

// Version 191 is the first with the button background and image; the text colour follows from 196.
constexpr quint16 LastVersionWithoutButton = 190;
constexpr quint16 FirstVersionWithTextColour = 196;

// A free slot stays null in the copy, so the slots after it keep their ids.
PlayActionPtr cloned(const PlayActionPtr &action)
{
    return action ? PlayActionPtr(action->clone()) : PlayActionPtr();
}

} // namespace

Playlist::Playlist() = default;

// Copies the actions themselves, not just the pointers, so that editing one playlist leaves the
// other alone. The order and bounds can be copied as they are because each action keeps its slot.
Playlist::Playlist(const Playlist &other)
    : Archive::ObjectBase(other),
      m_number(other.m_number),
      m_name(other.m_name),
      m_priority(other.m_priority),
      m_panoramaId(other.m_panoramaId),
      m_colour(other.m_colour),
      m_flags(other.m_flags),
      m_fade(other.m_fade),
      m_order(other.m_order),
      m_startCount(other.m_startCount),
      m_endStart(other.m_endStart),
      m_buttonBackgroundColour(other.m_buttonBackgroundColour),
      m_buttonImagePath(other.m_buttonImagePath),
      m_buttonImageResource(other.m_buttonImageResource),
      m_buttonTextColour(other.m_buttonTextColour)
{
    m_actions.reserve(other.m_actions.size());
    for (const PlayActionPtr &action : other.m_actions)
        m_actions.push_back(cloned(action));
}

Playlist &Playlist::operator=(const Playlist &other)
{
    if (this != &other) {
        // Cloning happens before any member changes, so an exception there leaves this playlist as
        // it was.
        Playlist copy(other);
        Archive::ObjectBase::operator=(other);
        m_number = copy.m_number;
        m_name = std::move(copy.m_name);
        m_priority = copy.m_priority;
        m_panoramaId = copy.m_panoramaId;
        m_colour = copy.m_colour;
        m_flags = copy.m_flags;
        m_fade = copy.m_fade;
        m_actions = std::move(copy.m_actions);
        m_order = std::move(copy.m_order);
        m_startCount = copy.m_startCount;
        m_endStart = copy.m_endStart;
        m_buttonBackgroundColour = copy.m_buttonBackgroundColour;
        m_buttonImagePath = std::move(copy.m_buttonImagePath);
        m_buttonImageResource = copy.m_buttonImageResource;
        m_buttonTextColour = copy.m_buttonTextColour;
    }
    return *this;
}

Playlist::~Playlist() = default;

quint32 Playlist::typeId() const
{
    return TypeCode;
}

Playlist *Playlist::clone() const
{
    return new Playlist(*this);
}

void Playlist::save(OutStream &stream)
{
    stream << m_number << m_name << qint8(m_priority) << m_panoramaId << m_colour << m_flags << m_fade;
    stream.writeOpeningTag(Archive::StreamCode::Vector, true);
    // Free slots after the last action are free ids either way; leaving them out gives a playlist
    // one stored form, whether or not an insertion taken back left its slot behind.
    std::size_t used = m_actions.size();
    while (used > 0 && !m_actions[used - 1])
        --used;
    stream << quint32(used);
    // Free slots between actions are written as null to preserve ids: slots A, null, B, null are
    // stored as three entries, and B keeps id 2.
    for (std::size_t slot = 0; slot < used; ++slot)
        stream.writeObject(m_actions[slot].get());
    stream.writeClosingTag(Archive::StreamCode::Vector);
    Archive::writeElement(stream, m_order);
    stream << m_startCount << m_endStart;
    stream << m_buttonBackgroundColour << m_buttonImageResource << m_buttonImagePath << m_buttonTextColour;
}

void Playlist::load(InStream &stream)
{
    // Everything is read into a local playlist, so a read error leaves this one unchanged.
    Playlist read;
    qint8 priority = 0;
    stream >> read.m_number >> read.m_name >> priority >> read.m_panoramaId >> read.m_colour >> read.m_flags
        >> read.m_fade;
    read.m_priority = Priority(priority);

    stream.readOpeningTag(Archive::StreamCode::Vector);
    quint32 slots = 0;
    stream >> slots;
    stream.checkCount(slots);
    read.m_actions.reserve(slots);
    for (quint32 i = 0; i < slots; ++i)
        read.m_actions.emplace_back(stream.readObjectAs<PlayAction>());
    stream.readClosingTag(Archive::StreamCode::Vector);

    Archive::readElement(stream, read.m_order);
    stream >> read.m_startCount >> read.m_endStart;
    if (stream.version() > LastVersionWithoutButton)
        stream >> read.m_buttonBackgroundColour >> read.m_buttonImageResource >> read.m_buttonImagePath;
    if (stream.version() >= FirstVersionWithTextColour)
        stream >> read.m_buttonTextColour;

    // The section bounds and every id of the order are used as indices later.
    if (read.m_startCount > read.m_endStart || read.m_endStart > read.m_order.size())
        stream.throwReadError();
    // Each ordered id must name a filled slot and occur once, since removal and moving find an
    // action by its first match.
    std::set<quint32> seen;
    for (quint32 id : read.m_order) {
        if (!read.hasAction(id) || !seen.insert(id).second)
            stream.throwReadError();
    }

    // The assignment also covers the base class, so this object's own id is saved and put back.
    const Archive::ObjectId id = objectId();
    *this = std::move(read);
    setObjectId(id);
}

// Counts what a section holds, leaving the closing jump out of Main but not out of All. With
// m_startCount 2, m_endStart 6 and 7 ordered ids in a looping playlist, Start has 2, Main 3, End 1
// and All 7.
qint32 Playlist::actionCount(qint32 section) const
{
    switch (section) {
    case Main: {
        const quint32 closing = isLooping() && m_endStart > m_startCount ? 1 : 0;
        return qint32(m_endStart - closing - m_startCount);
    }
    case Start:
        return qint32(m_startCount);
    case End:
        return qint32(m_order.size() - m_endStart);
    case All:
        return qint32(m_order.size());
    default:
        return 0;
    }
}

// Gives the index in m_order where a section begins. -1 marks an unknown section, which callers
// test before using the offset.
qint64 Playlist::sectionOffset(qint32 section) const
{
    switch (section) {
    case Main:
        return m_startCount;
    case End:
        return m_endStart;
    case Start:
    case All:
        return 0;
    default:
        return -1;
    }
}

std::vector<quint32> Playlist::actionIds(qint32 section) const
{
    const qint64 offset = sectionOffset(section);
    if (offset < 0)
        return {};
    const auto first = m_order.begin() + offset;
    // For Main in a looping playlist the range stops before the closing jump, as actionCount()
    // does.
    return std::vector<quint32>(first, first + actionCount(section));
}

// Throws for an id beyond the slots, but returns null for a free slot; hasAction() tells both
// cases from a filled one.
PlayActionPtr Playlist::action(quint32 id) const
{
    if (id >= m_actions.size())
        throw std::runtime_error("actionId out of range");
    return m_actions[id];
}

bool Playlist::hasAction(quint32 id) const
{
    return id < m_actions.size() && m_actions[id];
}

// Visits one section in playing order. Main here includes the closing jump, unlike actionIds(),
// and All visits nothing.
void Playlist::accept(qint32 section, PlaylistVisitor &visitor) const
{
    size_t first = 0;
    size_t end = 0;
    switch (section) {
    case Main:
        first = m_startCount;
        end = m_endStart;
        break;
    case Start:
        end = m_startCount;
        break;
    case End:
        first = m_endStart;
        end = m_order.size();
        break;
    default:
        return;
    }
    for (size_t i = first; i < end; ++i) {
        const quint32 id = m_order[i];
        if (!hasAction(id))
            continue;
        // Set before the call, so the visitor's operation can tell which slot it is handling.
        visitor.currentActionId = qint32(id);
        m_actions[id]->accept(visitor);
    }
}

// Main has no flag and cannot be switched off; All is not a section of its own and gives false.
bool Playlist::isSectionEnabled(qint32 section) const
{
    switch (section) {
    case Main:
        return true;
    case Start:
        return (m_flags & StartSectionFlag) != 0;
    case End:
        return (m_flags & EndSectionFlag) != 0;
    default:
        return false;
    }
}

// Stores a copy of the action and returns its position within the section, or within the whole
// order for All. An unknown section gives -1 and changes nothing.
qint32 Playlist::insertAction(const PlayAction &action, qint32 section, quint32 position)
{
    const qint64 offset = sectionOffset(section);
    if (offset < 0)
        return -1;
    // The first free slot is reused, so the id of a removed action can return for a new one.
    const auto freeSlot = std::find(m_actions.begin(), m_actions.end(), nullptr);
    quint32 id = 0;
    if (freeSlot != m_actions.end()) {
        id = quint32(freeSlot - m_actions.begin());
        freeSlot->reset(action.clone());
    } else {
        id = quint32(m_actions.size());
        m_actions.emplace_back(action.clone());
    }
    // Limits the position to the section's end, before any closing jump. With bounds 2 and 6 in a
    // looping playlist, position -1 cast to quint32 becomes 3 and the index 5, so the jump moves
    // to 6 and stays last.
    const quint32 within = std::min(position, quint32(actionCount(section)));
    const quint32 index = quint32(offset) + within;
    m_order.insert(m_order.begin() + index, id);
    switch (section) {
    case Main:
        ++m_endStart;
        return qint32(within);
    case Start:
        ++m_startCount;
        // A longer start section pushes the main section back by one, so both bounds move and the
        // closing jump needs a new target.
        ++m_endStart;
        retargetClosingJump();
        return qint32(within);
    case End:
        // The insertion is at or after m_endStart, so neither bound moves.
        return qint32(within);
    default:
        return qint32(index);
    }
}

// Takes the id out of the order and frees its slot without shrinking the slot list, so other ids
// stay valid. Returns false if the id is not in the order.
bool Playlist::removeAction(quint32 id)
{
    const auto found = std::find(m_order.begin(), m_order.end(), id);
    if (found == m_order.end())
        return false;
    const quint32 index = quint32(found - m_order.begin());
    m_order.erase(found);
    // An index in the start section lowers both bounds: removing index 1 with bounds 2 and 6
    // leaves 1 and 5. One in the main section lowers only m_endStart.
    if (index < m_endStart)
        --m_endStart;
    if (index < m_startCount) {
        --m_startCount;
        retargetClosingJump();
    }
    if (id < m_actions.size())
        m_actions[id].reset();
    return true;
}

// Reorders an action within its section; the bounds do not change. Returns false for an unknown
// section or an id not in the order.
bool Playlist::moveAction(quint32 id, qint32 section, quint32 position)
{
    const qint64 offset = sectionOffset(section);
    const auto found = std::find(m_order.begin(), m_order.end(), id);
    if (offset < 0 || found == m_order.end())
        return false;
    const quint32 count = quint32(actionCount(section));
    // The count still includes the moved action, so the last position is count - 1. With bounds 2
    // and 6 and no loop, position 9 becomes 3 and index 5, the last main place after the erase. In
    // a looping playlist the count omits the closing jump, so the action stays before it.
    quint64 index = quint64(std::min(count - 1, position)) + quint64(offset);
    m_order.erase(found);
    // A caller that names a section not holding the action must not push it out of the order.
    index = std::min<quint64>(index, m_order.size());
    m_order.insert(m_order.begin() + qint64(index), id);
    return true;
}

bool Playlist::replaceAction(quint32 id, const PlayAction &action)
{
    if (id >= m_actions.size())
        return false;
    // The slot index is unchanged, so the order and the bounds need no update.
    m_actions[id].reset(action.clone());
    return true;
}

bool Playlist::enableSection(qint32 section)
{
    // Main and All have no flag and give 0, which is refused below.
    const quint32 flag = section == Start ? quint32(StartSectionFlag) : section == End ? quint32(EndSectionFlag) : 0u;
    if (flag == 0 || (m_flags & flag))
        return false;
    m_flags |= flag;
    return true;
}

// Only an enabled, empty section can be switched off, so no action is left in a disabled one. True
// means the flag changed.
bool Playlist::disableSection(qint32 section)
{
    if (section == Start && (m_flags & StartSectionFlag) && m_startCount == 0) {
        m_flags &= ~quint32(StartSectionFlag);
        return true;
    }
    if (section == End && (m_flags & EndSectionFlag) && m_endStart == m_order.size()) {
        m_flags &= ~quint32(EndSectionFlag);
        return true;
    }
    return false;
}

// Adds or removes the closing jump together with the flag; asking for the present state does
// nothing.
void Playlist::setLoop(bool on)
{
    if (on == isLooping())
        return;
    if (!on) {
        m_flags &= ~quint32(LoopFlag);
        // In a looping playlist the last main entry is the closing jump, so that is the one
        // removed.
        if (m_endStart > m_startCount)
            removeAction(m_order[m_endStart - 1]);
        return;
    }
    JumpPlayAction jump;
    jump.setTarget(qint32(m_startCount));
    // Inserted while the flag is still off. With it on, actionCount() would take the last ordinary
    // action for the jump: of three main actions it would count two, and the jump would land
    // before the third.
    insertAction(jump, Main, quint32(-1));
    m_flags |= LoopFlag;
}

// Returns the state before the change.
bool Playlist::setShownOnOverride(bool shown)
{
    const bool previous = isShownOnOverride();
    if (shown)
        m_flags |= ShownOnOverrideFlag;
    else
        m_flags &= ~quint32(ShownOnOverrideFlag);
    return previous;
}

QString Playlist::displayName() const
{
    if (!m_name.isEmpty())
        return m_name;
    // An unnamed playlist with number 7 shows as "Playlist 7" when no translation applies.
    return QCoreApplication::translate("Vesk", "Playlist %1").arg(m_number);
}

qint32 Playlist::length(const std::function<qint64(quint32 clipId)> &clipDuration) const
{
    LengthVisitor visitor(m_fade, clipDuration);
    accept(Main, visitor);
    // One fade is added to the main section's sum, and the division drops the remainder: 4500 plus
    // a fade of 600 gives 5.
    return qint32((visitor.sum + m_fade) / 1000);
}

// Points the closing jump at the main section's first index. Callers update the bounds first,
// since both the jump's place and its target come from them.
void Playlist::retargetClosingJump()
{
    if (!isLooping() || m_endStart <= m_startCount)
        return;
    const quint32 id = m_order[m_endStart - 1];
    // The cast gives null if the last main action is not a jump, and that action is then left
    // alone.
    if (auto *jump = dynamic_cast<JumpPlayAction *>(m_actions[id].get()))
        jump->setTarget(qint32(m_startCount));
}

} // namespace Vesk
