#include "contenttarget.h"

#include <QObject>

QString contentTargetName(int index)
{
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
    if (target < 8)
        return colours[target];
    if (target == 253)
        return 0xff404040u;
    return 0;
}
