#pragma once

#include <QPoint>

// The toolkit's one way to read and move the mouse cursor (global coordinates). Widgets that
// follow the cursor between events go through it, so that tests can install a fake.
class CursorPosition
{
public:
    virtual ~CursorPosition();

    virtual QPoint pos() const;
    virtual void setPos(const QPoint &position);

    // The installed implementation, or the one over QCursor. The caller keeps ownership.
    static CursorPosition *instance();
    static void setInstance(CursorPosition *cursor);
};
