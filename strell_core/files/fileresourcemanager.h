#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <array>
#include <map>
#include <vector>

// The index of the files a location uses, known by uuid rather than by path.
//
// Every entry holds a resource's uuid, a content key computed from its file (see contentKey),
// where the file is, and one use count per usage bit. The entries are reachable three ways: by
// uuid (unique), by content key (several entries may share one) and in insertion order. Entries
// are never removed; a file picked twice from two places is recognised by its content key.
//
// Files are registered with insert() (the caller knows the uuid) or uuidForFile() (the store
// finds or makes one), or loaded from a folder of uuid-named files with scanFolder(). Uses are
// counted with setUsage(). The store is a plain value: copying it copies every entry.
//
// Used by the GUI thread only; no locking.
class ResourceManager
{
public:
    static constexpr int UsageBits = 32;

    struct Entry
    {
        QUuid uuid;
        // Empty when the file did not exist.
        QByteArray contentKey;
        // Where the entry was registered from; empty for entries loaded from a folder.
        QString sourcePath;
        // Where the file lies in a scanned folder; empty for registered entries.
        QString storedPath;
        std::array<qint32, UsageBits> usage{};
        quint32 usageFlags = 0;
        bool inStore = false;

        // The stored path when there is one, else the source path.
        QString fileName() const { return storedPath.isEmpty() ? sourcePath : storedPath; }
    };

    enum InsertResult : int {
        NoContent = 0,     // the file has no content key; nothing stored
        OtherContent = 1,  // the uuid is known with another content; nothing changed
        SameContent = 2,   // the uuid is known with this content (flags merged), or the uuid is null
        Added = 3,
    };

    struct Inserted
    {
        QUuid uuid;
        int result = NoContent;
    };

    ResourceManager();
    virtual ~ResourceManager();
    ResourceManager(const ResourceManager &) = default;
    ResourceManager &operator=(const ResourceManager &) = default;

    // The MD5 digest of the file's first megabyte (read in 1024-byte blocks, stopping at the
    // first short block) followed by its size as decimal digits. Empty when the file does not
    // exist; the digest of nothing when it exists but cannot be read.
    static QByteArray contentKey(const QString &path);

    // Registers the file at path under uuid. The uuid returned is always the one given.
    Inserted insert(quint32 flags, const QUuid &uuid, const QString &path);

    // The uuid of an entry whose content equals the file's; when there is none, registers the
    // file under a new uuid. Files without content (missing ones) never match each other.
    QUuid uuidForFile(const QString &path);

    // Empty for an unknown uuid.
    QString fileName(const QUuid &uuid) const;
    // False when either file has no content: missing files are never the same.
    bool hasSameContent(const QUuid &uuid, const QString &path) const;
    // Whether a use count of a bit in mask is above 0.
    bool isUsed(const QUuid &uuid, quint32 mask) const;
    // Adds or removes one use of the usage bit flag (its lowest set bit when it has several).
    // A null or unknown uuid, or flag 0, does nothing.
    void setUsage(const QUuid &uuid, quint32 flag, bool add);

    // Adds an entry for every file of folder whose name up to its first "." is a uuid. A uuid
    // already present keeps its first entry.
    void scanFolder(const QString &folder);

    // Null for an unknown uuid.
    const Entry *entry(const QUuid &uuid) const;
    // The use count of bit index (0 to 31); 0 for an unknown uuid.
    qint32 usageCount(const QUuid &uuid, int bitIndex) const;
    // In insertion order.
    const std::vector<Entry> &entries() const { return m_entries; }
    int count() const { return int(m_entries.size()); }

    // The index of the lowest set bit of a non-zero flag.
    static int usageIndex(quint32 flag);

private:
    // Adds the entry to every view; refused (false) when its uuid is present.
    bool add(Entry entry);
    Entry *find(const QUuid &uuid);

    std::vector<Entry> m_entries;
    std::map<QUuid, size_t> m_byUuid;
    std::multimap<QByteArray, size_t> m_byKey;
};
