/*
 * Holds and streams a theme: images, skin sets, texts, and values looked up by control kind and
 * key. Copies share their image data, while skin sets are copied in depth because skins are edited
 * in place. setImage() keeps the sharing sound by putting a new image in the map instead of
 * changing the shared one. load() and save() go through the same sections in the same order, each
 * map preceded by its count.
 */
#include "lx_interface/interfacetheme.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

using RecordStreaming::readCount;

namespace {

void readImageMap(InStream &in, InterfaceTheme::ImageMap &map)
{
    in.readOpeningTag(Archive::StreamCode::Map);
    const quint32 count = readCount(in);
    map.clear();
    for (quint32 i = 0; i < count; ++i) {
        quint32 key = 0;
        in >> key;
        // operator[] creates the slot before the image is read into it; a repeated key reads into
        // the same slot again.
        ImageDataStreaming::read(in, map[key]);
    }
    in.readClosingTag(Archive::StreamCode::Map);
}

void writeImageMap(OutStream &out, const InterfaceTheme::ImageMap &map)
{
    out.writeOpeningTag(Archive::StreamCode::Map, true);
    out << quint32(map.size());
    for (const auto &[key, image] : map) {
        out << key;
        ImageDataStreaming::write(out, image);
    }
    out.writeClosingTag(Archive::StreamCode::Map);
}

} // namespace

// Both single images start as empty objects, not null pointers.
InterfaceTheme::InterfaceTheme()
    : image1(std::make_shared<ImageData>()), image2(std::make_shared<ImageData>())
{
}

InterfaceTheme::InterfaceTheme(const InterfaceTheme &other)
    : Archive::ObjectBase(other), name(other.name), image1(other.image1), image2(other.image2),
      imageMap1(other.imageMap1), imageMap2(other.imageMap2), imageMap3(other.imageMap3),
      imageMap4(other.imageMap4), keyIdSets(other.keyIdSets), texts(other.texts), values(other.values)
{
    // Copying the shared pointers would let a change to a skin in one theme show up in the other.
    for (const auto &[id, set] : other.skinSets)
        skinSets[id] = std::make_shared<InterfaceSkinSet>(*set);
}

InterfaceTheme::~InterfaceTheme() = default;

quint32 InterfaceTheme::typeId() const
{
    return TypeCode;
}

InterfaceTheme *InterfaceTheme::clone() const
{
    return new InterfaceTheme(*this);
}

// Returns a reference in every case. A missing kind or key gives one static invalid QVariant, so
// the caller can test isValid(). A reference to a found value lasts until that entry is removed,
// for example by load().
const QVariant &InterfaceTheme::value(int kind, const QString &key) const
{
    static const QVariant none;
    const auto byKind = values.find(kind);
    if (byKind == values.end())
        return none;
    const auto found = byKind->second.find(key);
    return found == byKind->second.end() ? none : found->second;
}

void InterfaceTheme::setImage(quint32 key, const QByteArray &bytes)
{
    SharedImageData &image = imageMap1[key];
    // Works on a private copy, so themes cloned earlier keep the old image. A key not yet in the
    // map has just been given a null pointer and starts from a new image instead.
    auto own = image ? std::make_shared<ImageData>(*image) : std::make_shared<ImageData>();
    own->setData(bytes);
    image = std::move(own);
}

// Finds a skin by set id and name, or returns null when either is missing. The theme keeps
// ownership, and the pointer allows changes even though the method is const; load() invalidates
// it.
InterfaceSkin *InterfaceTheme::skin(int setId, const QString &skinName) const
{
    const auto set = skinSets.find(setId);
    if (set == skinSets.end())
        return nullptr;
    const auto found = set->second->skins.find(skinName);
    return found == set->second->skins.end() ? nullptr : found->second.get();
}

void InterfaceTheme::load(InStream &in)
{
    in >> name;
    ImageDataStreaming::read(in, image1);
    ImageDataStreaming::read(in, image2);
    readImageMap(in, imageMap1);
    readImageMap(in, imageMap2);
    readImageMap(in, imageMap3);
    readImageMap(in, imageMap4);
    Archive::readElement(in, keyIdSets);

    skinSets.clear();
    const quint32 setCount = readCount(in);
    for (quint32 i = 0; i < setCount; ++i) {
        auto set = std::make_shared<InterfaceSkinSet>();
        in.readOpeningTag(InterfaceSkinSet::TypeCode);
        set->load(in);
        in.readClosingTag(InterfaceSkinSet::TypeCode);
        // The id can be used as the key here because std::move is just a cast; the pointer is
        // emptied by the assignment, after set->id has been read. A repeated id replaces the
        // earlier set.
        skinSets[set->id] = std::move(set);
    }

    texts.clear();
    const quint32 textCount = readCount(in);
    for (quint32 i = 0; i < textCount; ++i) {
        quint32 key = 0;
        QString text;
        in >> key >> text;
        // Unlike the values below, a text whose key is met twice keeps the last one read.
        texts[qint32(key)] = text;
    }

    // A (kind, key) pair met twice keeps its first value.
    values.clear();
    const quint32 kindCount = readCount(in);
    for (quint32 i = 0; i < kindCount; ++i) {
        quint32 kind = 0;
        in >> kind;
        // The kind gets its entry even when its key count is 0, and a kind met twice adds to the
        // same inner map.
        auto &byKey = values[qint32(kind)];
        const quint32 keyCount = readCount(in);
        for (quint32 j = 0; j < keyCount; ++j) {
            QString key;
            QVariant value;
            in >> key >> value;
            byKey.emplace(key, value);
        }
    }
}

void InterfaceTheme::save(OutStream &out)
{
    out << name;
    ImageDataStreaming::write(out, image1);
    ImageDataStreaming::write(out, image2);
    writeImageMap(out, imageMap1);
    writeImageMap(out, imageMap2);
    writeImageMap(out, imageMap3);
    writeImageMap(out, imageMap4);
    Archive::writeElement(out, keyIdSets);

    // Just the sets are written, not their map keys, so each key must equal the id of its set.
    out << quint32(skinSets.size());
    for (const auto &entry : skinSets) {
        out.writeOpeningTag(InterfaceSkinSet::TypeCode, true);
        entry.second->save(out);
        out.writeClosingTag(InterfaceSkinSet::TypeCode);
    }

    out << quint32(texts.size());
    // Keys are signed in memory and cast to unsigned for the stream; load() casts them back, so
    // negative keys survive.
    for (const auto &[key, text] : texts)
        out << quint32(key) << text;

    out << quint32(values.size());
    for (const auto &[kind, byKey] : values) {
        out << quint32(kind) << quint32(byKey.size());
        for (const auto &[key, value] : byKey)
            out << key << value;
    }
}
