#include "schedules/schedulemodel.h"

ScheduleModel::ScheduleModel(QObject *parent)
    : QObject(parent)
{
}

ScheduleModel::~ScheduleModel() = default;

void ScheduleModel::onScheduleArrayChange(const Archive::ArrayChangeSet &changes)
{
    m_hooks.record("onScheduleArrayChange", HookRecorder::describe(changes));
}
