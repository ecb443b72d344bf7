/*
 * Names and colours content targets and streams one target's geometry, output mask and placed
 * instances. Loading brings older units and reference points to the present form as it reads, so
 * the rest of the program sees one form and saving needs no version checks. The size comes first
 * in the stream because both the position conversion and the mask depend on it.
 */
#include "lx_objects/contenttarget.h"

#include "lx_objects/recordstreaming.h"

#include <QObject>

QString contentTargetName(int index)
{
    // The mask also makes negative indices usable: -1 becomes 255 and is named as all targets.
    const int target = index & 0xff;
    switch (target) {
    case 0:
        return QObject::tr("Primary", "Content Target name");
    case 1:
        return QObject::tr("Secondary", "Content Target name");
    case 255:
        return QObject::tr("All Content Targets", "Content Target name");
    default:
        if (target <= 7)
            return QObject::tr("Target %1", "Content Target name").arg(target + 1);
        return QObject::tr("Unknown", "Content Target name");
    }
}

quint32 contentTargetColour(int index)
{
    static const quint32 colours[] = {0xff0000ffu, 0xffff0000u, 0xff00c641u, 0xffffdb00u,
                                      0xff00ffd4u, 0xffff7400u, 0xff8b0034u, 0xff8b5600u};
    const int target = index & 0xff;
    // The table covers 0 to 7 only, so 255, which has a name, still yields 0 here.
    if (target < 8)
        return colours[target];
    if (target == 253)
        return 0xff404040u;
    return 0;
}

QPointF pointFromStoredCentre(const QPointF &centre, const QSize &size)
{
    // A size of 1920 x 1080 centred on (0, 0) gives the corner (-959.5, -539.5).
    return QPointF(0.5 - size.width() * 0.5 + centre.x(), 0.5 - size.height() * 0.5 + centre.y());
}

void ContentTarget::load(InStream &in)
{
    const quint16 v = in.version();
    in >> size >> rotation >> position;
    // Rotation and position have separate gates: a version 160 stream needs only the position
    // converted, a version 140 stream both.
    if (v < 150)
        rotation = RecordStreaming::rotationFromDegrees(rotation);
    if (v < 175)
        position = pointFromStoredCentre(position, size);
    // Fields that an older stream lacks are set to their defaults first, so nothing survives from
    // an earlier load into the same object.
    targetFlagA = false;
    targetFlagB = false;
    if (v >= 120)
        in >> targetFlagA >> targetFlagB;
    targetValue = 0;
    if (v >= 176)
        in >> targetValue;
    mask = OutputMask();
    if (v >= 174)
        readOwnedOutputMask(in, mask, size);
    instances.clear();
    in.readOpeningTag(Archive::StreamCode::Map);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        quint8 key = 0;
        ContentTargetInstance instance;
        in >> key;
        in.readOpeningTag(ContentTargetInstance::TypeCode);
        in >> instance.instancePosition >> instance.instanceValue;
        in.readClosingTag(ContentTargetInstance::TypeCode);
        // A key that occurs twice keeps the later instance.
        instances[key] = instance;
    }
    in.readClosingTag(Archive::StreamCode::Map);
}

void ContentTarget::save(OutStream &out) const
{
    out << size << rotation << position << targetFlagA << targetFlagB << targetValue;
    writeOwnedOutputMask(out, mask, size);
    out.writeOpeningTag(Archive::StreamCode::Map, true);
    out << quint32(instances.size());
    for (const auto &[key, instance] : instances) {
        out << key;
        out.writeOpeningTag(ContentTargetInstance::TypeCode, true);
        out << instance.instancePosition << instance.instanceValue;
        out.writeClosingTag(ContentTargetInstance::TypeCode);
    }
    out.writeClosingTag(Archive::StreamCode::Map);
}
