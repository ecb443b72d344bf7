#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace Vesk {

// The usage bits of the resource store: each kind of stored object that refers to a file of
// the location's resource store counts its uses under its own bit.
enum ResourceKind : quint32 {
    ProjectFileResource = 0x1,
    MediaClipResource = 0x2,
    PanoramaBackgroundResource = 0x4,
    OverrideBackgroundResource = 0x8,
    PlaylistButtonResource = 0x10,
};

// What one stored object refers to in the resource store: its usage kind, the resource uuid
// and the path the file was chosen from.
struct ResourceReference
{
    quint32 kind = 0;
    QUuid uuid;
    QString path;
};

// The reference an object of a referring class holds; empty for every other class.
std::optional<ResourceReference> resourceReference(const Archive::ObjectBase *object);

} // namespace Vesk
