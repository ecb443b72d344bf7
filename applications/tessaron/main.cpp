/*
 * Passes the command line to runTessaron and returns its exit code.
 */
#include "shell/tessaronmain.h"

int main(int argc, char **argv)
{
    return runTessaron(argc, argv);
}
