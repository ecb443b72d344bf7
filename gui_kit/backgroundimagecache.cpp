/*
 * Shares pixmaps between users by counting uses in one map. A successful take adds a use, and
 * insert gives a new entry its first one; each of these needs one release, and the entry is erased
 * when the count reaches zero.
 */
#include "gui_kit/backgroundimagecache.h"

#include <QColor>

#include <map>

namespace BackgroundImageCache {

namespace {

std::map<QString, Entry> &entries()
{
    static std::map<QString, Entry> cache;
    return cache;
}

} // namespace

QString key(const QString &path, bool tinted, const QColor &tint)
{
    QString k = QStringLiteral("PlanBackgroundPixmap@") + path;
    if (tinted)
        k += tint.name(QColor::HexRgb);
    return k;
}

bool take(const QString &key, QPixmap &pixmap, int &scale)
{
    const auto found = entries().find(key);
    // On a miss pixmap and scale keep the caller's values.
    if (found == entries().end())
        return false;
    pixmap = found->second.pixmap;
    scale = found->second.scale;
    ++found->second.useCount;
    return true;
}

void insert(const QString &key, const QPixmap &pixmap, int scale)
{
    Entry &entry = entries()[key];
    entry.pixmap = pixmap;
    entry.scale = scale;
    // A count of 0 means operator[] has just made the entry. Replacing a pixmap adds no use, so
    // the releases still due from its present users balance.
    if (entry.useCount == 0)
        entry.useCount = 1;
}

void release(const QString &key)
{
    const auto found = entries().find(key);
    if (found == entries().end())
        return;
    if (--found->second.useCount <= 0)
        entries().erase(found);
}

int useCount(const QString &key)
{
    const auto found = entries().find(key);
    return found == entries().end() ? 0 : found->second.useCount;
}

} // namespace BackgroundImageCache
