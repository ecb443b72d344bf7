/*
 * Routes cursor reads and moves through a replaceable object, with QCursor behind the default.
 */
#include "gui_kit/cursorposition.h"

#include <QCursor>

namespace {
CursorPosition *installed = nullptr;
}

CursorPosition::~CursorPosition()
{
    // Without this, instance() would go on returning a destroyed object.
    if (installed == this)
        installed = nullptr;
}

QPoint CursorPosition::pos() const
{
    return QCursor::pos();
}

void CursorPosition::setPos(const QPoint &position)
{
    QCursor::setPos(position);
}

CursorPosition *CursorPosition::instance()
{
    static CursorPosition plain;
    return installed ? installed : &plain;
}

void CursorPosition::setInstance(CursorPosition *cursor)
{
    installed = cursor;
}
