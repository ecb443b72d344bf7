#pragma once

#include "lx_objects/contenttarget.h"

#include "archive/objectbase.h"

#include <QString>

#include <map>

// A composition of an imported project, array 36 "composition": per content target (0 primary,
// 1 secondary, 2-7 the further targets, 255 all) its size, placement, output mask and placed
// instances.
class Composition : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 250;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Composition *clone() const override;

    // The target's record, null when the composition has none under the index.
    const ContentTarget *contentTarget(quint8 index) const;
    bool hasContentTarget(quint8 index) const { return contentTargets.count(index) > 0; }
    // Places a new instance at the position under the smallest free key 0-7 of the target,
    // creating the target with the size when it is missing; returns (index << 4) | key, or -1
    // when keys 0-7 are all taken (nothing changes then).
    int addInstance(quint8 index, const QSize &size, const QPointF &position);

    QString name;
    quint32 number = 0;
    quint32 compositionValue = quint32(-1);
    std::map<quint8, ContentTarget> contentTargets;
};
