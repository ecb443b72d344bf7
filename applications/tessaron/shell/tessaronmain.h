#pragma once

// The whole run of the main program: the compiled-in resources, the named mutex held for the
// run, the crash client, the widget prompts and file dialogs (unless others are installed), the
// application object and its event loop, then everything torn down in reverse order. Returns the
// event loop's exit code, or the start-up's when the program did not run (0 for a second
// instance and for --help, 1 for a wrong command line).
int runTessaron(int &argc, char **argv);
