#pragma once

#include "archive/arrayobjectchange.h"
#include "gui_kit/hookrecorder.h"

#include <QObject>

// The schedule items the Schedule view shows. For now a placeholder whose hook only records its
// calls (calls()), so that the code feeding it schedule changes can be built and tested before
// the schedule views are. GUI thread only.
class ScheduleModel : public QObject
{
    Q_OBJECT

public:
    explicit ScheduleModel(QObject *parent = nullptr);
    ~ScheduleModel() override;

    // One commit's changes of the schedule array.
    void onScheduleArrayChange(const Archive::ArrayChangeSet &changes);

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

private:
    HookRecorder m_hooks{"ScheduleModel"};
};
