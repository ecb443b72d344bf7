#pragma once

#include "projectheader.h"

class MessageHandler;
class QIODevice;

// Operations on the location's references to imported controller projects.
namespace VeskOperations {

// Opens the device read-only and reads the project header at its start, leaving the device open
// just past the header. On failure (device, header, or a project too old to carry a revision)
// the reason goes to the handler and the header returned has a null uuid.
ProjectHeader readProjectHeader(QIODevice &device, MessageHandler &messages);

} // namespace VeskOperations
