#include "model/playactionsummary.h"

#include "model/delayplayaction.h"
#include "model/displaynames.h"
#include "model/intensityplayaction.h"
#include "model/mediaclip.h"
#include "model/mediaplayaction.h"
#include "model/showdatabaselayout.h"
#include "model/timelineplayaction.h"
#include "model/triggerplayaction.h"

#include "archive/objectaccess.h"
#include "utils/durationformat.h"

#include <QCoreApplication>

namespace PlayActionSummary {

namespace {

QString numberOrName(quint32 number, const QString &name)
{
    return number == quint32(-1) ? name : QString::number(number);
}

} // namespace

QString mediaText(const Vesk::MediaPlayAction &action)
{
    // As the media library and the playlist editor name it: a summary that numbered a clip the
    // library shows by its file would name no clip the user can find.
    return Vesk::mediaClipName(qint32(action.mediaClipId()));
}

QString delayText(const Vesk::DelayPlayAction &action)
{
    return durationText(action.delay(), 0);
}

QString referenceText(const Vesk::TriggerPlayAction &action)
{
    return numberOrName(action.number(), action.name());
}

QString referenceText(const Vesk::TimelinePlayAction &action)
{
    return numberOrName(action.number(), action.name());
}

QString intensityText(const Vesk::IntensityPlayAction &action)
{
    return QString::number(action.level()) + QLatin1Char('%');
}

} // namespace PlayActionSummary
