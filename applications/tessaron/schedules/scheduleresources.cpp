#include "schedules/scheduleresources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and so cannot sit in a namespace.
void initScheduleResources()
{
    Q_INIT_RESOURCE(schedules);
}
