#pragma once

#include "commands/changeschedulestarttimeop.h"

// Switches a schedule's start between clock time and astronomical time, keeping the value of
// the kind it leaves for the way back.
class ChangeScheduleStartTypeOp : public ChangeScheduleStartTimeOp
{
public:
    using ChangeScheduleStartTimeOp::ChangeScheduleStartTimeOp;

    QString text() const override;
    void apply(Vesk::Schedule *schedule) override;
};
