#pragma once

#include "gui_kit/hspickeroverlay.h"
#include "values/rgbdata.h"

#include <vector>

// One small circle per colour, where each sits on the wheel. The owner fills `colours` and emits
// changed() itself.
class MultipleHSOverlay : public HSPickerOverlay
{
    Q_OBJECT

public:
    using HSPickerOverlay::HSPickerOverlay;

    void paint(QPainter *painter, HSPicker *picker) override;

    std::vector<RGBData> colours;
};
