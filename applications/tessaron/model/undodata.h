#pragma once

namespace VeskOperations {

// Base of the undo records that commands hold through a pointer. An undo record keeps what an
// operation's remove took out, so that restore puts it back under the same id and at the same
// place: the kept object pointer keeps the removed object alive between undo and redo, and
// dropping the record frees it. A record's remove expects the object to exist; its restore
// expects the matching remove to have run last. Commands that remove several objects remove
// them in list order and restore them in reverse order.
class UndoData
{
public:
    virtual ~UndoData();
};

} // namespace VeskOperations
