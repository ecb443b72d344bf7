#pragma once

// The engine asks the shell for what only the shell can give (prompts, file choosers, dialog
// factories, the playlist builder) through services the program installs where it is put
// together. A caller that finds one missing reports it here instead of carrying on silently: one
// warning naming the service and the caller's file and line, so that the gap shows in the debug
// output and a test's message handler catches it.
void reportMissingService(const char *service, const char *file, int line);

#define STRELL_MISSING_SERVICE(service) ::reportMissingService(service, __FILE__, __LINE__)
