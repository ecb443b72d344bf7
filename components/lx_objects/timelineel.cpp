/*
 * Loads, converts and saves a single element: its targets, carried values and kind-dependent part.
 * Loading follows the field order of the stream's version, then convertOldForms rewrites values
 * whose meaning changed, using the payload and colours together, so it must run last. Saving knows
 * only the newest layout. Apart from this, a lock-guarded registry shared by the whole process
 * relates kinds to categories in both directions.
 */
#include "lx_objects/timelineel.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

#include <mutex>

namespace {

constexpr quint8 OldDefaultTargetKind = 19;
constexpr quint16 NoNumber = 0xFFFF;
constexpr quint16 DefaultTargetNumber = 40;

struct CategoryRegistry
{
    std::mutex lock;
    std::map<qint32, bitvector> categoryKinds;
    std::map<qint32, bitvector> kindCategories;
};

CategoryRegistry &registry()
{
    // Built on first use, so code that registers during start-up finds it ready whatever the
    // initialisation order.
    static CategoryRegistry r;
    return r;
}

void setBit(bitvector &bits, qint32 index)
{
    // Grows the bits just far enough; the index must not be negative, which registerKindCategory
    // checks.
    if (bits.size() <= size_t(index))
        bits.resize(size_t(index) + 1);
    bits.set(size_t(index));
}

// Scales by (2n - 2) / n with whole-number division: 100 with 4 colours gives 6 * 100 / 4 = 150,
// and one colour leaves it unchanged. The count must not be 0, or the division fails.
quint32 scaledValue(quint32 value, size_t colourCount)
{
    const quint32 n = quint32(colourCount);
    const quint32 m = n < 2 ? 1 : 2 * n - 2;
    return (m * value) / n;
}

} // namespace

void TimelineEl::loadTargets(InStream &in)
{
    targets.clear();
    in.readOpeningTag(Archive::StreamCode::Set);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        FixOrGroupKey key;
        Archive::readRecord(in, key);
        // Older fixture keys hold their number two bytes further on: {7, 0, 0, 1, 44} becomes {7,
        // 1, 44, 0, 0}. This must happen before the insert, as keys in a set cannot be changed.
        if (in.version() < 37 && key.bytes[0] == TargetKindFixture) {
            key.bytes[1] = key.bytes[3];
            key.bytes[2] = key.bytes[4];
            key.bytes[3] = 0;
            key.bytes[4] = 0;
        }
        targets.insert(key);
    }
    in.readClosingTag(Archive::StreamCode::Set);
    if (in.version() >= 199)
        return;
    // Before version 199 the number 0xFFFF stood in for a default, which is now written out as 40.
    // The new key goes in after the loop, once the old one is gone.
    bool replaced = false;
    for (auto it = targets.begin(); it != targets.end();) {
        if (it->bytes[0] == OldDefaultTargetKind && it->number() == NoNumber) {
            it = targets.erase(it);
            replaced = true;
        } else {
            ++it;
        }
    }
    if (replaced) {
        FixOrGroupKey key;
        key.bytes[0] = OldDefaultTargetKind;
        key.bytes[1] = quint8(DefaultTargetNumber >> 8);
        key.bytes[2] = quint8(DefaultTargetNumber & 0xFF);
        targets.insert(key);
    }
}

void TimelineEl::load(InStream &in)
{
    const quint16 v = in.version();
    quint32 word = 0;
    // Before version 100 the kind comes ahead of the targets and the colours ahead of the
    // composition; later both follow the composition. Either way setKind runs before loadPayload,
    // because it makes the payload to be filled.
    if (v < 100) {
        in >> word;
        part.setKind(qint32(word));
    }
    loadTargets(in);
    for (qint32 *param : {&param1, &param2, &param3, &param4, &param5}) {
        in >> word;
        *param = qint32(word);
    }
    if (v < 100)
        part.loadColours(in);
    if (v > 61) {
        in >> word;
        composition = qint32(word);
    }
    if (v >= 100) {
        in >> word;
        part.setKind(qint32(word));
        part.loadColours(in);
    }
    part.loadPayload(in);
    convertOldForms(v);
}

void TimelineEl::convertOldForms(quint16 version)
{
    std::vector<RGBData> &colours = part.colours;
    switch (part.kind()) {
    case 0:
        // Kind 0 has no payload and no form of its own any more: in files of every version it
        // stands for kind 11 with these fixed values, so it is saved back as kind 11.
        part.setKind(11);
        // The list needs exactly the nine slots of kind 11, since saving walks them by index.
        part.payload()->values = {1, 1000, 0, 128, 128, 0, 0, 1, 1};
        break;
    case 6:
    case 209: {
        // The rescaling applies up to version 57 and again to version 62 alone.
        if (version > 57 && version != 62)
            break;
        std::vector<quint32> &values = part.payload()->values;
        // The mode is in a different slot for each kind: 7 for kind 6, 4 for kind 209.
        const quint32 mode = values[part.kind() == 6 ? 7 : 4];
        if (values[0] != 0 && mode == 2 && !colours.empty())
            values[1] = scaledValue(values[1], colours.size());
        break;
    }
    case 203: {
        if (version >= 90)
            break;
        TimelineElPayload *payload = part.payload();
        // Slots 3 and 4 are absent before version 90 and hold fallbacks here. They are taken from
        // the alpha of the first two colours: 100 gives flag 1, 200 gives 0, and 51 in the second
        // gives 0.2.
        if (!colours.empty())
            payload->values[3] = colours[0].a < 128 ? 1 : 0;
        if (colours.size() > 1)
            payload->setFloatValue(4, colours[1].a / 255.0f);
        // Only now may the alpha be overwritten, as the lines above read it.
        for (size_t i = 0; i < colours.size() && i < 2; ++i) {
            colours[i].a = 255;
            colours[i].mask |= 0x08;
        }
        break;
    }
    default:
        break;
    }
}

void TimelineEl::save(OutStream &out) const
{
    out.writeOpeningTag(Archive::StreamCode::Set, true);
    out << quint32(targets.size());
    for (const FixOrGroupKey &key : targets)
        Archive::writeRecord(out, key);
    out.writeClosingTag(Archive::StreamCode::Set);
    for (qint32 param : {param1, param2, param3, param4, param5})
        out << quint32(param);
    out << quint32(composition);
    part.save(out);
}

int TimelineEl::kindClass(quint32 kind)
{
    if (kind <= 14)
        return 0;
    // Kind 206 must be tested ahead of the 201 to 219 range that contains it. A negative kind
    // turns into a huge unsigned one and ends in class 6.
    if (kind == 100)
        return 2;
    if (kind == 200)
        return 3;
    if (kind == 206)
        return 5;
    if (kind >= 201 && kind <= 219)
        return 1;
    if (kind >= 300 && kind <= 303)
        return 4;
    return 6;
}

void TimelineEl::registerKindCategory(qint32 kind, qint32 category)
{
    // A negative index would become an enormous size in setBit.
    if (kind < 0 || category < 0)
        return;
    CategoryRegistry &r = registry();
    // Both directions change under one lock, so a reader does not see a pair in one map only.
    std::lock_guard<std::mutex> guard(r.lock);
    setBit(r.categoryKinds[category], kind);
    setBit(r.kindCategories[kind], category);
}

void TimelineEl::registerKindCategories()
{
    static const std::map<qint32, std::vector<qint32>> categories = {
        {0, {0, 1, 4}},   {1, {0}},         {2, {0, 1, 4}},   {3, {0, 1, 4}},   {4, {0, 1, 4}},
        {5, {0, 1, 4}},   {6, {0, 4}},      {7, {0}},         {8, {0, 1, 4}},   {9, {0, 1}},
        {10, {0, 1, 4}},  {11, {0, 1, 4}},  {12, {0}},        {13, {0, 1, 4}},  {14, {0}},
        {100, {2}},       {200, {1, 4}},    {201, {1, 4}},    {202, {1, 4}},    {203, {1, 4}},
        {204, {1, 4}},    {205, {1, 4}},    {206, {1}},       {207, {1, 4}},    {208, {1, 4}},
        {209, {1, 4}},    {210, {1, 4}},    {211, {1, 4}},    {212, {4}},       {213, {1, 4}},
        {214, {1, 4}},    {215, {1}},       {216, {1}},       {217, {1}},       {218, {1, 4}},
        {219, {1, 4}},    {300, {3}},       {301, {3}},       {302, {3}},       {303, {3}},
    };
    // Running this again sets the same bits and changes nothing.
    for (const auto &[kind, list] : categories) {
        for (qint32 category : list)
            registerKindCategory(kind, category);
    }
}

std::map<qint32, bitvector> TimelineEl::categoryKinds()
{
    // The caller gets a copy made while the lock is held, and can read it without locking.
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().categoryKinds;
}

std::map<qint32, bitvector> TimelineEl::kindCategories()
{
    std::lock_guard<std::mutex> guard(registry().lock);
    return registry().kindCategories;
}
