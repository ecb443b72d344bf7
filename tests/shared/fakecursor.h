#pragma once

#include "gui_kit/cursorposition.h"

// A cursor that tests place by hand; installed for its lifetime.
class FakeCursor : public CursorPosition
{
public:
    FakeCursor() { CursorPosition::setInstance(this); }
    ~FakeCursor() override { CursorPosition::setInstance(nullptr); }

    QPoint pos() const override { return position; }
    void setPos(const QPoint &p) override { position = p; }

    QPoint position;
};
