/*
 * Chooses the stored form of a C++ type at compile time, so one pair of templates, writeElement
 * and readElement, serves every supported type. Both walk the same chain of type tests, and the
 * container forms call back into them for their parts, which is how a map of vectors of records
 * unfolds. No state is kept here: the position lives in the stream. A reader must therefore take
 * tags, counts and fields in exactly the order in which the writer put them.
 */
#pragma once

#include "archive/objectptr.h"
#include "archive/objecttag.h"
#include "streams/instream.h"
#include "streams/outstream.h"
#include "utils/bitvector.h"
#include "values/datetime.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QVector>

#include <array>
#include <bitset>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

// The stored forms of containers, records and object references, written once for every class
// that holds them: writeElement(out, value) and readElement(in, value) pick the form by type.
//
// - single values (numbers, texts, Qt value types): the stream's operator alone;
// - DateTime and bitvector: the streams' own record forms;
// - records (a static typeId() and load/save members, or loadFields/saveFields found by
//   argument-dependent lookup): framed by their type code;
// - stored objects (std::unique_ptr, Archive::ObjectPtr): writeObject/readObject;
// - containers: opening tag, count (uint32), the elements, closing tag; maps write key and value
//   per entry in key order; pairs first and second; fixed arrays their length; bit sets N/8 bytes.
// Readers empty the container first and check every stored count against the rest of the
// stream before they allocate.
namespace Archive {

namespace StreamCode {
// These numbers are written as tags and matched on reading, so changing one makes stored data
// unreadable. std::vector and QVector share Vector, and std::map and QMap share Map, so either of
// the two reads what the other wrote.
constexpr quint32 Vector = 6;
constexpr quint32 List = 7;
constexpr quint32 Map = 8;
constexpr quint32 Set = 9;
constexpr quint32 Pair = 16;
constexpr quint32 Bitset = 19;
constexpr quint32 Hash = 20;
constexpr quint32 QListCode = 31;
constexpr quint32 Array = 34;
} // namespace StreamCode

// ObjectTag's fields: array id, object id, database id.
inline void saveFields(OutStream &out, const ObjectTag &tag)
{
    out << quint32(tag.arrayId) << quint32(tag.objectId) << quint32(tag.databaseId);
}
inline void loadFields(InStream &in, ObjectTag &tag)
{
    quint32 arrayId = 0, objectId = 0, databaseId = 0;
    in >> arrayId >> objectId >> databaseId;
    // The constructor takes the database id first and signed, unlike the stored order. The cast
    // keeps the bits: an id of -1 is stored as 4294967295 and comes back as -1.
    tag = ObjectTag(qint32(databaseId), arrayId, objectId);
}

namespace StreamDetail {

// Matches exact types only, so an enum or a class derived from one of these is not accepted. long
// and unsigned long are listed because they are types distinct from the fixed-width ones even
// where the size is equal.
template <typename T>
constexpr bool isStreamValue =
    std::is_same_v<T, bool> || std::is_same_v<T, double> || std::is_same_v<T, float>
    || std::is_same_v<T, quint8> || std::is_same_v<T, quint16> || std::is_same_v<T, quint32>
    || std::is_same_v<T, quint64> || std::is_same_v<T, qint8> || std::is_same_v<T, qint16>
    || std::is_same_v<T, qint32> || std::is_same_v<T, qint64> || std::is_same_v<T, long>
    || std::is_same_v<T, unsigned long> || std::is_same_v<T, QString> || std::is_same_v<T, QByteArray>
    || std::is_same_v<T, QStringList> || std::is_same_v<T, QVariant> || std::is_same_v<T, QUuid>
    || std::is_same_v<T, QDate> || std::is_same_v<T, QTime> || std::is_same_v<T, QDateTime>
    || std::is_same_v<T, QPoint> || std::is_same_v<T, QPointF> || std::is_same_v<T, QSize>
    || std::is_same_v<T, QSizeF> || std::is_same_v<T, QRect>;

// True only when both functions exist for T; a type with saveFields alone stays false, since it
// could be written but not read back.
template <typename T, typename = void>
struct HasFreeFields : std::false_type {};
template <typename T>
struct HasFreeFields<T, std::void_t<decltype(saveFields(std::declval<OutStream &>(), std::declval<const T &>())),
                                    decltype(loadFields(std::declval<InStream &>(), std::declval<T &>()))>>
    : std::true_type {};

template <typename T, typename = void>
struct HasMemberFields : std::false_type {};
// save() is tested on a non-const object, so a record whose save() is not const qualifies too.
template <typename T>
struct HasMemberFields<T, std::void_t<decltype(std::declval<T &>().save(std::declval<OutStream &>())),
                                      decltype(std::declval<T &>().load(std::declval<InStream &>())),
                                      decltype(T::typeId())>> : std::true_type {};

// Free functions are enough for this test, but writeRecord and readRecord also call T::typeId(),
// so a record needs that static member in either case.
template <typename T>
constexpr bool isRecord = HasFreeFields<T>::value || HasMemberFields<T>::value;

// std::unique_ptr matches only with its default deleter; one with a deleter of its own falls
// through to the later tests.
template <typename T>
struct IsObjectHolder : std::false_type {};
template <typename T>
struct IsObjectHolder<std::unique_ptr<T>> : std::true_type {};
template <typename T>
struct IsObjectHolder<ObjectPtr<T>> : std::true_type {};
template <typename T>
struct IsObjectHolder<ConstObjectPtr<T>> : std::true_type {};

// Qt's associative iterators give the key and the value apart; the standard ones a pair.
template <typename Iterator, typename = void>
struct HasKeyAccess : std::false_type {};
template <typename Iterator>
struct HasKeyAccess<Iterator, std::void_t<decltype(std::declval<Iterator>().key())>> : std::true_type {};

template <typename T>
void saveRecordFields(OutStream &out, const T &record)
{
    // Free functions win when a type has both kinds.
    if constexpr (HasFreeFields<T>::value)
        saveFields(out, record);
    else
        const_cast<T &>(record).save(out); // save writes the fields and changes nothing
}

template <typename T>
void loadRecordFields(InStream &in, T &record)
{
    // Must make the same choice as saveRecordFields, or a type with both kinds would be loaded by
    // the pair that did not save it.
    if constexpr (HasFreeFields<T>::value)
        loadFields(in, record);
    else
        record.load(in);
}

} // namespace StreamDetail

// The helpers below call these two before their definitions. The names must be visible here,
// because for an element such as quint32 argument-dependent lookup would not find them later.
template <typename T>
void writeElement(OutStream &out, const T &value);
template <typename T>
void readElement(InStream &in, T &value);

// A record framed by its type code.
template <typename T>
void writeRecord(OutStream &out, const T &record)
{
    out.writeOpeningTag(T::typeId(), true);
    StreamDetail::saveRecordFields(out, record);
    out.writeClosingTag(T::typeId());
}

template <typename T>
void readRecord(InStream &in, T &record)
{
    in.readOpeningTag(T::typeId());
    StreamDetail::loadRecordFields(in, record);
    // No field count or length is stored, so loading must consume exactly what saving wrote. If it
    // reads one value too few, the next tag is that value's opening tag and not the closing tag
    // expected here.
    in.readClosingTag(T::typeId());
}

// Sequences: vector, list, set and QList forms.
template <typename Container>
void writeSequence(OutStream &out, quint32 code, const Container &container)
{
    out.writeOpeningTag(code, true);
    out << quint32(container.size());
    for (const auto &element : container)
        writeElement(out, element);
    out.writeClosingTag(code);
}

// add hides how a container takes an element (push_back, append or insert); everything else is
// common to the sequence forms.
template <typename Container, typename Add>
void readSequence(InStream &in, quint32 code, Container &container, Add &&add)
{
    in.readOpeningTag(code);
    quint32 count = 0;
    in >> count;
    in.checkCount(count);
    // Comes after the tag and the count have been read, so a refused tag leaves the old contents
    // in place. A failure further on leaves the elements read so far.
    container.clear();
    for (quint32 i = 0; i < count; ++i) {
        // A fresh value for each round: some readers leave their target alone on empty content, as
        // the text form does for QVariant, and a reused variable would then repeat the previous
        // element.
        typename Container::value_type element{};
        readElement(in, element);
        add(std::move(element));
    }
    in.readClosingTag(code);
}

template <typename Map>
void writeMap(OutStream &out, quint32 code, const Map &map)
{
    out.writeOpeningTag(code, true);
    out << quint32(map.size());
    // Entries go out in iteration order, which is sorted for the maps but arbitrary for QHash, so
    // two equal hashes may be written differently. An explicit iterator is used because a
    // range-for over a Qt map yields the values without their keys.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if constexpr (StreamDetail::HasKeyAccess<decltype(it)>::value) {
            writeElement(out, it.key());
            writeElement(out, it.value());
        } else {
            writeElement(out, it->first);
            writeElement(out, it->second);
        }
    }
    out.writeClosingTag(code);
}

// Key and Value are given by the caller because the value_type of std::map has a const key, which
// could not be read into.
template <typename Map, typename Key, typename Value>
void readMap(InStream &in, quint32 code, Map &map)
{
    in.readOpeningTag(code);
    quint32 count = 0;
    in >> count;
    in.checkCount(count);
    map.clear();
    for (quint32 i = 0; i < count; ++i) {
        Key key{};
        Value value{};
        readElement(in, key);
        readElement(in, value);
        // A repeated key overwrites the earlier entry: the stored entries (1, a) and (1, b) leave
        // one entry with b, although the count was 2.
        map[key] = std::move(value);
    }
    in.readClosingTag(code);
}

namespace StreamDetail {

// The fallback for types that are not containers. To support another container, specialise this
// with known = true and a matching write and read; writeElement and readElement look at known
// before they use the other two.
template <typename T>
struct ContainerForm
{
    static constexpr bool known = false;
};

template <typename T, typename A>
struct ContainerForm<std::vector<T, A>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::vector<T, A> &c) { writeSequence(out, StreamCode::Vector, c); }
    static void read(InStream &in, std::vector<T, A> &c)
    {
        // The elements are moved in, so a vector of std::unique_ptr can be read as well.
        readSequence(in, StreamCode::Vector, c, [&](T &&e) { c.push_back(std::move(e)); });
    }
};

template <typename T>
struct ContainerForm<QVector<T>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const QVector<T> &c) { writeSequence(out, StreamCode::Vector, c); }
    static void read(InStream &in, QVector<T> &c)
    {
        readSequence(in, StreamCode::Vector, c, [&](T &&e) { c.append(std::move(e)); });
    }
};

template <typename T, typename A>
struct ContainerForm<std::list<T, A>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::list<T, A> &c) { writeSequence(out, StreamCode::List, c); }
    static void read(InStream &in, std::list<T, A> &c)
    {
        readSequence(in, StreamCode::List, c, [&](T &&e) { c.push_back(std::move(e)); });
    }
};

template <typename T, typename C, typename A>
struct ContainerForm<std::set<T, C, A>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::set<T, C, A> &c) { writeSequence(out, StreamCode::Set, c); }
    static void read(InStream &in, std::set<T, C, A> &c)
    {
        // Equal elements collapse: a stored 5, 5, 7 gives a set of two. The comparator is not
        // stored, so the set is sorted anew by its own.
        readSequence(in, StreamCode::Set, c, [&](T &&e) { c.insert(std::move(e)); });
    }
};

// Needs QList and QVector to be distinct templates; where one is an alias of the other, the two
// specialisations collide.
template <typename T>
struct ContainerForm<QList<T>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const QList<T> &c) { writeSequence(out, StreamCode::QListCode, c); }
    static void read(InStream &in, QList<T> &c)
    {
        readSequence(in, StreamCode::QListCode, c, [&](T &&e) { c.append(std::move(e)); });
    }
};

template <typename K, typename V, typename C, typename A>
struct ContainerForm<std::map<K, V, C, A>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::map<K, V, C, A> &c) { writeMap(out, StreamCode::Map, c); }
    static void read(InStream &in, std::map<K, V, C, A> &c) { readMap<std::map<K, V, C, A>, K, V>(in, StreamCode::Map, c); }
};

template <typename K, typename V>
struct ContainerForm<QMap<K, V>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const QMap<K, V> &c) { writeMap(out, StreamCode::Map, c); }
    static void read(InStream &in, QMap<K, V> &c) { readMap<QMap<K, V>, K, V>(in, StreamCode::Map, c); }
};

template <typename K, typename V>
struct ContainerForm<QHash<K, V>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const QHash<K, V> &c) { writeMap(out, StreamCode::Hash, c); }
    static void read(InStream &in, QHash<K, V> &c) { readMap<QHash<K, V>, K, V>(in, StreamCode::Hash, c); }
};

// Stores no count, as both parts are present in each pair. Reading fills them in place, so a
// failure in second leaves first already changed.
template <typename A, typename B>
struct ContainerForm<std::pair<A, B>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::pair<A, B> &p)
    {
        out.writeOpeningTag(StreamCode::Pair, true);
        writeElement(out, p.first);
        writeElement(out, p.second);
        out.writeClosingTag(StreamCode::Pair);
    }
    static void read(InStream &in, std::pair<A, B> &p)
    {
        in.readOpeningTag(StreamCode::Pair);
        readElement(in, p.first);
        readElement(in, p.second);
        in.readClosingTag(StreamCode::Pair);
    }
};

template <typename T, std::size_t N>
struct ContainerForm<std::array<T, N>>
{
    static constexpr bool known = true;
    static void write(OutStream &out, const std::array<T, N> &a)
    {
        out.writeOpeningTag(StreamCode::Array, true);
        out << quint32(N);
        for (const T &element : a)
            writeElement(out, element);
        out.writeClosingTag(StreamCode::Array);
    }
    // Reads the stored length into the first elements; a stored length beyond N is damage.
    static void read(InStream &in, std::array<T, N> &a)
    {
        in.readOpeningTag(StreamCode::Array);
        quint32 length = 0;
        in >> length;
        // Keeps a[i] below within the array.
        if (length > N)
            in.throwReadError();
        // A shorter stored array is accepted: with N = 4 and a stored length of 2, a[0] and a[1]
        // are read while a[2] and a[3] keep what the caller had in them.
        for (quint32 i = 0; i < length; ++i)
            readElement(in, a[i]);
        in.readClosingTag(StreamCode::Array);
    }
};

template <std::size_t N>
struct ContainerForm<std::bitset<N>>
{
    static_assert(N % 8 == 0, "the stored form holds whole bytes");
    static constexpr bool known = true;
    static void write(OutStream &out, const std::bitset<N> &bits)
    {
        out.writeOpeningTag(StreamCode::Bitset, true);
        // The lowest bit of a byte holds the lowest index. With N = 16 and bits 0, 3 and 9 set,
        // the first byte is 1 + 8 = 9 and the second is 2.
        for (std::size_t byte = 0; byte < N / 8; ++byte) {
            quint8 value = 0;
            for (std::size_t bit = 0; bit < 8; ++bit)
                value |= quint8(bits[byte * 8 + bit] ? 1u << bit : 0u);
            out << value;
        }
        out.writeClosingTag(StreamCode::Bitset);
    }
    static void read(InStream &in, std::bitset<N> &bits)
    {
        // The size is not stored, so N must be the same as when writing; otherwise the closing tag
        // is not where it is expected.
        in.readOpeningTag(StreamCode::Bitset);
        bits.reset();
        for (std::size_t byte = 0; byte < N / 8; ++byte) {
            quint8 value = 0;
            in >> value;
            // Undoes the packing: a first byte of 9 sets bits 0 and 3, and a second byte of 2 sets
            // bit 8 + 1 = 9.
            for (std::size_t bit = 0; bit < 8; ++bit)
                bits[byte * 8 + bit] = (value >> bit) & 1u;
        }
        in.readClosingTag(StreamCode::Bitset);
    }
};

} // namespace StreamDetail

template <typename T>
void writeElement(OutStream &out, const T &value)
{
    if constexpr (StreamDetail::isStreamValue<T>) {
        out << value;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        out.writeDateTime(value);
    } else if constexpr (std::is_same_v<T, bitvector>) {
        out.writeBitvector(value);
    } else if constexpr (StreamDetail::IsObjectHolder<T>::value) {
        // Hands over the plain pointer; the holder goes on owning the object.
        out.writeObject(value.get());
    } else if constexpr (StreamDetail::ContainerForm<T>::known) {
        StreamDetail::ContainerForm<T>::write(out, value);
    } else {
        // Depends on T, so it fires only for a type that failed all the tests above.
        static_assert(StreamDetail::isRecord<T>, "no stored form for this type");
        writeRecord(out, value);
    }
}

// The tests must stay in step with those of writeElement; a type that took different branches
// would be read in a form it was not written in.
template <typename T>
void readElement(InStream &in, T &value)
{
    if constexpr (StreamDetail::isStreamValue<T>) {
        in >> value;
    } else if constexpr (std::is_same_v<T, DateTime>) {
        in.readDateTime(value);
    } else if constexpr (std::is_same_v<T, bitvector>) {
        in.readBitvector(value);
    } else if constexpr (StreamDetail::IsObjectHolder<T>::value) {
        // Passes the holder itself, not get(), because reading has to place an object in it.
        in.readObject(value);
    } else if constexpr (StreamDetail::ContainerForm<T>::known) {
        StreamDetail::ContainerForm<T>::read(in, value);
    } else {
        static_assert(StreamDetail::isRecord<T>, "no stored form for this type");
        readRecord(in, value);
    }
}

} // namespace Archive
