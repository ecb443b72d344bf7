#pragma once

namespace Platform {

// Stands in for the debugger output channel: each message goes to standard error as written.
// Messages carry their own line feeds; nothing is added.
void writeDebuggerOutput(const char *text);

// Redirects debugger output, for tests. Passing nullptr restores standard error.
using DebuggerOutputSink = void (*)(const char *text);
void setDebuggerOutputSink(DebuggerOutputSink sink);

} // namespace Platform
