/*
 * Defines the visitor's defaulted constructor and virtual destructor out of line.
 */
#include "model/playlistvisitor.h"

namespace Vesk {

PlaylistVisitor::PlaylistVisitor() = default;
PlaylistVisitor::~PlaylistVisitor() = default;

} // namespace Vesk
