/*
 * Keeps a timeline's fragments in a sparse, growing array where a fragment's id is its slot index,
 * and streams them with the timeline's other fields. Loading puts its fragments in through
 * insertFragment, which keeps the slots, m_count and m_freeHint in step; lookups by id go through
 * contains, so an empty slot and an id past the end fail alike. Loading branches on the stream
 * version while saving writes a single layout, so an older timeline is converted by loading and
 * saving it.
 */
#include "lx_objects/timeline.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr quint8 FrameArrayTargetKind = 4;
constexpr quint8 NumberedTargetKind = 5;
constexpr quint32 TouchedMark = 0x20000000;

[[noreturn]] void throwMissingElement()
{
    throw std::runtime_error("element doesn't exist");
}

} // namespace

Timeline::Timeline()
    : m_slots(GrowStep)
{
}

// Every member is listed by hand because the slots hold unique_ptr and cannot be copied by
// default; a new field must be added here too, or clones lose it.
Timeline::Timeline(const Timeline &other)
    : Archive::ObjectBase(other),
      name(other.name),
      number(other.number),
      timelineValue(other.timelineValue),
      properties(other.properties),
      options(other.options),
      timelineFlag(other.timelineFlag),
      pairIndexA(other.pairIndexA),
      texts(other.texts),
      pairIndexB(other.pairIndexB),
      waypoints(other.waypoints),
      numbers(other.numbers),
      m_slots(other.m_slots.size()),
      m_count(other.m_count),
      m_freeHint(other.m_freeHint)
{
    // Each copy goes into the same index, so ids, m_count and m_freeHint stay valid for the new
    // timeline.
    for (size_t i = 0; i < other.m_slots.size(); ++i) {
        if (other.m_slots[i])
            m_slots[i] = std::make_unique<TimelineFragment>(*other.m_slots[i]);
    }
}

Timeline::~Timeline() = default;

quint32 Timeline::typeId() const
{
    return TypeCode;
}

Timeline *Timeline::clone() const
{
    return new Timeline(*this);
}

qint32 Timeline::insertFragment(std::unique_ptr<TimelineFragment> &fragment, qint32 id)
{
    if (id < 0) {
        // Slots below the hint are taken: nothing removes fragments, so a load stays linear.
        auto free = std::find(m_slots.begin() + qint64(m_freeHint), m_slots.end(), nullptr);
        if (free == m_slots.end()) {
            // At the limit the caller keeps the fragment, since it is moved only on success.
            if (m_slots.size() >= MaxSlots)
                return -1;
            const size_t old = m_slots.size();
            m_slots.resize(std::min<size_t>(old + GrowStep, MaxSlots));
            // The resize may move the storage, so the iterator is made afresh; it points at the
            // first new slot, which is empty.
            free = m_slots.begin() + qint64(old);
        }
        id = qint32(free - m_slots.begin());
        m_freeHint = size_t(id) + 1;
    } else {
        size_t size = m_slots.size();
        // Grows in whole steps until the id fits: id 600 takes 256 slots to 512, then 768. The
        // hint stays put, since lower slots may still be free.
        while (size <= size_t(id) && size < MaxSlots)
            size = std::min<size_t>(size + GrowStep, MaxSlots);
        m_slots.resize(std::max(size, m_slots.size()));
        if (size_t(id) >= m_slots.size() || m_slots[size_t(id)])
            return -1;
    }
    // The stored id must match the slot index, so whatever id the fragment carried is overwritten.
    fragment->id = quint16(id);
    m_slots[size_t(id)] = std::move(fragment);
    ++m_count;
    return id;
}

std::vector<const TimelineFragment *> Timeline::fragments() const
{
    std::vector<const TimelineFragment *> list;
    list.reserve(size_t(m_count));
    for (const auto &slot : m_slots) {
        if (slot)
            list.push_back(slot.get());
    }
    return list;
}

bool Timeline::contains(quint32 id) const
{
    return id < m_slots.size() && m_slots[id];
}

TimelineFragment &Timeline::fragment(quint32 id)
{
    if (!contains(id))
        throwMissingElement();
    return *m_slots[id];
}

TimelineEl &Timeline::element(quint32 id)
{
    return fragment(id).el;
}

const TimelineEl &Timeline::element(quint32 id) const
{
    if (!contains(id))
        throwMissingElement();
    return m_slots[id]->el;
}

void Timeline::touch(const TimelineFragment &fragment, std::set<quint32> &touched) const
{
    // Keeps the low 28 bits of each value and sets the mark above them, so 5 becomes 0x20000005.
    // The set merges repeats.
    touched.insert((quint32(fragment.value1) & 0x0FFFFFFF) | TouchedMark);
    touched.insert((quint32(fragment.value2) & 0x0FFFFFFF) | TouchedMark);
}

void Timeline::addTarget(quint32 id, const FixOrGroupKey &key, std::set<quint32> &touched)
{
    TimelineFragment &f = fragment(id);
    // The values count as touched even if the key was already there and the set did not change.
    f.el.targets.insert(key);
    touch(f, touched);
}

void Timeline::removeTarget(quint32 id, const FixOrGroupKey &key, std::set<quint32> &touched)
{
    TimelineFragment &f = fragment(id);
    f.el.targets.erase(key);
    touch(f, touched);
}

void Timeline::forEachFrameArray(const std::function<void(quint32, quint32)> &visit) const
{
    for (const TimelineFragment *f : fragments()) {
        if (f->frameArray == -1)
            continue;
        const auto &targets = f->el.targets;
        // The first target is the lowest in the set's sort order, not the first one added.
        const bool numbered = !targets.empty() && targets.begin()->bytes[0] == FrameArrayTargetKind;
        visit(quint32(f->frameArray), numbered ? targets.begin()->number() : 0xFFFFFFFFu);
    }
}

void Timeline::assignCompositions(const std::map<qint32, qint32> &controllerCompositions)
{
    for (auto &slot : m_slots) {
        if (!slot || slot->el.targets.empty())
            continue;
        const FixOrGroupKey &first = *slot->el.targets.begin();
        if (first.bytes[0] != TimelineEl::TargetKindController)
            continue;
        // A controller without an entry in the map leaves the element's composition as it was.
        const auto found = controllerCompositions.find(first.number());
        if (found != controllerCompositions.end())
            slot->el.composition = found->second;
    }
}

qint32 Timeline::nextNumber()
{
    // With {0, 1, 7} the next number is 8; gaps are not filled.
    const quint32 next = numbers.empty() ? 0 : quint32(numbers.back()) + 1;
    if (next > quint32(MaxNumber))
        return -1;
    numbers.push_back(qint32(next));
    return qint32(next);
}

void Timeline::rebuildNumbers()
{
    // The set sorts the numbers and drops repeats, so nextNumber can rely on the last one being
    // the highest.
    std::set<qint32> found;
    for (const TimelineFragment *f : fragments()) {
        const TimelineEl &el = f->el;
        // Class 2 is kind 100 alone.
        if (TimelineEl::kindClass(quint32(el.part.kind())) != 2 || el.targets.empty())
            continue;
        if (el.targets.begin()->bytes[0] == NumberedTargetKind)
            found.insert(el.targets.begin()->number());
    }
    // Numbers 5, 2 and 5 in the fragments give {2, 5, 6}; none at all gives {0}.
    numbers.assign(found.begin(), found.end());
    nextNumber();
}

void Timeline::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name >> number;
    // Older streams lack this value, and the member keeps what it held before the load.
    if (v > 10) {
        quint32 value = 0;
        in >> value;
        timelineValue = qint32(value);
    }
    Archive::readRecord(in, properties);
    Archive::readRecord(in, options);
    in >> timelineFlag;

    // Slots, count and hint are reset together; a stale hint would make the loaded fragments start
    // above 0.
    m_slots.clear();
    m_slots.resize(GrowStep);
    m_count = 0;
    m_freeHint = 0;
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        auto fragment = std::make_unique<TimelineFragment>();
        Archive::readRecord(in, *fragment);
        insertFragment(fragment); // beyond the last slot it is dropped
    }

    pairIndexA.load(in);
    texts.clear();
    const quint32 textCount = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < textCount; ++i) {
        quint32 key = 0;
        QString text;
        in >> key >> text;
        // With a repeated key the first text stays.
        texts.emplace(key, text);
    }
    // Both are cleared first because streams up to version 119 do not hold them, and old contents
    // would otherwise survive.
    pairIndexB = IdPairIndex();
    waypoints.clear();
    if (v > 119) {
        pairIndexB.load(in);
        Archive::readElement(in, waypoints);
    }
    // Read only to move the stream past it; the numbers that follow in versions 27 to 38 would
    // otherwise be misread.
    if (v < 39) {
        std::map<quint16, quint32> obsolete;
        Archive::readElement(in, obsolete);
    }
    // These streams end before the number list, so it is derived from the fragments, with the next
    // number already appended.
    if (v < 27) {
        rebuildNumbers();
        return;
    }
    std::vector<quint32> stored;
    Archive::readElement(in, stored);
    numbers.assign(stored.begin(), stored.end());
    // The list always ends with the number to hand out next, so an empty one starts it at 0;
    // a list saved empty therefore writes back as {0}.
    if (numbers.empty())
        nextNumber();
}

void Timeline::save(OutStream &out)
{
    out << name << number << quint32(timelineValue);
    Archive::writeRecord(out, properties);
    Archive::writeRecord(out, options);
    out << timelineFlag;
    // Empty slots are not written, so ids 0, 3 and 9 come back as 0, 1 and 2.
    const std::vector<const TimelineFragment *> list = fragments();
    out << quint32(list.size());
    for (const TimelineFragment *f : list)
        Archive::writeRecord(out, *f);
    pairIndexA.save(out);
    out << quint32(texts.size());
    for (const auto &[key, text] : texts)
        out << key << text;
    pairIndexB.save(out);
    Archive::writeElement(out, waypoints);
    const std::vector<quint32> stored(numbers.begin(), numbers.end());
    Archive::writeElement(out, stored);
}
