/*
 * Keeps an append-only vector of file records and two maps, by uuid and by content key, that lead
 * into it. Registering a file digests its content, looks for a match and ends in add(), the one
 * place that extends all three containers. The maps hold positions rather than pointers, so they
 * stay valid when the vector grows or the whole object is copied.
 */
#include "files/fileresourcemanager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr qint64 BlockSize = 1024;
constexpr qint64 MaximumKeyBytes = 1024 * BlockSize;

} // namespace

ResourceManager::ResourceManager() = default;
ResourceManager::~ResourceManager() = default;

QByteArray ResourceManager::contentKey(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Md5);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return hash.result();
    char block[BlockSize];
    qint64 total = 0;
    while (total < MaximumKeyBytes) {
        const qint64 got = file.read(block, BlockSize);
        if (got > 0) {
            hash.addData(block, int(got));
            total += got;
        }
        // Ends the loop on a short block, at the end of the file and on a read error alike. A file
        // of 2500 bytes is read as 1024, 1024 and 452 bytes, and the third read is the last.
        if (got < BlockSize)
            break;
    }
    // Tells apart files that agree in their first megabyte but differ in length. Files of equal
    // length that differ only beyond it get the same key.
    hash.addData(QByteArray::number(info.size()));
    return hash.result();
}

ResourceManager::Inserted ResourceManager::insert(quint32 flags, const QUuid &uuid, const QString &path)
{
    const QByteArray key = contentKey(path);
    if (key.isEmpty())
        return {uuid, NoContent};
    // Tested after the key, so a missing file gives NoContent even with a null uuid.
    if (uuid.isNull())
        return {uuid, SameContent};
    if (Entry *existing = find(uuid)) {
        if (existing->contentKey != key)
            return {uuid, OtherContent};
        // Merges the flags only: the use counts and the first source path stay as they are, and
        // isUsed() looks at the counts alone.
        existing->usageFlags |= flags;
        return {uuid, SameContent};
    }
    Entry entry;
    entry.uuid = uuid;
    entry.contentKey = key;
    entry.sourcePath = path;
    entry.usageFlags = flags;
    add(std::move(entry));
    return {uuid, Added};
}

QUuid ResourceManager::uuidForFile(const QString &path)
{
    const QByteArray key = contentKey(path);
    if (!key.isEmpty()) {
        // Equal keys stand in insertion order, so the entry registered first is the one found.
        const auto found = m_byKey.lower_bound(key);
        if (found != m_byKey.end() && found->first == key)
            return m_entries[found->second].uuid;
    }
    Entry entry;
    entry.contentKey = key;
    entry.sourcePath = path;
    do {
        entry.uuid = QUuid::createUuid();
    } while (m_byUuid.count(entry.uuid) != 0);
    const QUuid uuid = entry.uuid;
    add(std::move(entry));
    return uuid;
}

QString ResourceManager::fileName(const QUuid &uuid) const
{
    const Entry *found = entry(uuid);
    return found ? found->fileName() : QString();
}

bool ResourceManager::hasSameContent(const QUuid &uuid, const QString &path) const
{
    const Entry *found = entry(uuid);
    return found && !found->contentKey.isEmpty() && found->contentKey == contentKey(path);
}

bool ResourceManager::isUsed(const QUuid &uuid, quint32 mask) const
{
    const Entry *found = entry(uuid);
    if (!found)
        return false;
    for (int bit = 0; bit < UsageBits; ++bit) {
        if ((mask & (1u << bit)) && found->usage[size_t(bit)] > 0)
            return true;
    }
    return false;
}

int ResourceManager::usageIndex(quint32 flag)
{
    static constexpr int table[32] = {0,  1,  28, 2,  29, 14, 24, 3,  30, 22, 20, 15, 25, 17, 4,  8,
                                      31, 27, 13, 23, 21, 19, 16, 7,  26, 12, 18, 6,  11, 5,  10, 9};
    // flag & (0 - flag) keeps the lowest set bit, and the multiplication shifts a pattern whose
    // top five bits differ for each of the 32 bits. For flag 12 the bit is 4, the product is
    // 0x1DF2D4C4, its top five bits are 3, and table[3] gives index 2.
    return table[quint32((flag & (0u - flag)) * 0x077CB531u) >> 27];
}

void ResourceManager::setUsage(const QUuid &uuid, quint32 flag, bool add)
{
    if (uuid.isNull() || flag == 0)
        return;
    Entry *found = find(uuid);
    if (!found)
        return;
    qint32 &count = found->usage[size_t(usageIndex(flag))];
    if (add) {
        ++count;
        found->usageFlags |= flag;
    } else if (count > 0) {
        // The flag goes with the last counted use. A removal at count 0 is ignored, so a count
        // never drops below 0.
        if (--count == 0)
            found->usageFlags &= ~flag;
    }
}

void ResourceManager::scanFolder(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : names) {
        // "<uuid>.jpg" and "<uuid>.tar.gz" both yield the uuid; a name that is no uuid yields a
        // null one and is skipped.
        const QUuid uuid(name.section(QLatin1Char('.'), 0, 0));
        if (uuid.isNull() || m_byUuid.count(uuid) != 0)
            continue;
        Entry entry;
        entry.uuid = uuid;
        entry.storedPath = QDir::cleanPath(folder + QLatin1Char('/') + name);
        entry.contentKey = contentKey(entry.storedPath);
        entry.inStore = true;
        add(std::move(entry));
    }
}

const ResourceManager::Entry *ResourceManager::entry(const QUuid &uuid) const
{
    const auto found = m_byUuid.find(uuid);
    return found == m_byUuid.end() ? nullptr : &m_entries[found->second];
}

qint32 ResourceManager::usageCount(const QUuid &uuid, int bitIndex) const
{
    const Entry *found = entry(uuid);
    if (!found || bitIndex < 0 || bitIndex >= UsageBits)
        return 0;
    return found->usage[size_t(bitIndex)];
}

ResourceManager::Entry *ResourceManager::find(const QUuid &uuid)
{
    // The pointer leads into m_entries, so it must not be kept across a call that may add an entry
    // and move the vector.
    const auto found = m_byUuid.find(uuid);
    return found == m_byUuid.end() ? nullptr : &m_entries[found->second];
}

bool ResourceManager::add(Entry entry)
{
    if (m_byUuid.count(entry.uuid) != 0)
        return false;
    const size_t index = m_entries.size();
    m_byUuid.emplace(entry.uuid, index);
    m_byKey.emplace(entry.contentKey, index);
    // Moved last, because both maps take their keys from entry above.
    m_entries.push_back(std::move(entry));
    return true;
}
