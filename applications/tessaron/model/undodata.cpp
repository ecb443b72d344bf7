/*
 * Defines the virtual destructor through which undo records are deleted by base pointer.
 */
#include "model/undodata.h"

namespace VeskOperations {

UndoData::~UndoData() = default;

} // namespace VeskOperations
