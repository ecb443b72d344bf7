#pragma once

#include "controllers/shakinglineedit.h"

#include <QCoreApplication>
#include <QTimerEvent>

// Fires the shake timer as the event loop would, so the tests move a shake on tick by tick
// without waiting; false when no shake runs.
inline bool shakeTick(ShakingLineEdit &edit)
{
    if (edit.shakeTimerId() == 0)
        return false;
    QTimerEvent event(edit.shakeTimerId());
    QCoreApplication::sendEvent(&edit, &event);
    return true;
}

inline bool shakeTicks(ShakingLineEdit &edit, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!shakeTick(edit))
            return false;
    }
    return true;
}
