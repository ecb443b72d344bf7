#pragma once

#include "lx_objects/abstractplanstate.h"

namespace Vesk {

// The remembered state of the panorama view: the open panoramas, the current one and the saved
// view of each. Object 0 of the user_interface_state array.
class PanoramaViewState : public AbstractPlanState
{
public:
    static constexpr quint32 TypeCode = 352;

    quint32 typeId() const override { return TypeCode; }
    PanoramaViewState *clone() const override { return new PanoramaViewState(*this); }
};

} // namespace Vesk
