// The input is a database stream file in the text form: it is loaded whole, through the class
// registry, into an imported-project database and into a location's database.
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::loadStreamFile(data, size, false);
    return 0;
}
