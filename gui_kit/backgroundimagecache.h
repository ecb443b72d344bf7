#pragma once

#include <QPixmap>
#include <QString>

// The process-wide cache of plan background pixmaps, shared by every plan scene: one entry per
// key ("PlanBackgroundPixmap@" + path, + the tint colour's #rrggbb when tinted) with its use
// count. GUI thread only.
namespace BackgroundImageCache {

struct Entry
{
    QPixmap pixmap;
    int scale = 1;
    int useCount = 0;
};

QString key(const QString &path, bool tinted, const QColor &tint);
// Takes a use of the entry; false when there is none.
bool take(const QString &key, QPixmap &pixmap, int &scale);
// A new entry with use count 1, or the entry's pixmap replaced (its count kept).
void insert(const QString &key, const QPixmap &pixmap, int scale);
// Gives a use back; the last one removes the entry.
void release(const QString &key);
// The entry's use count, 0 when there is none.
int useCount(const QString &key);

} // namespace BackgroundImageCache
