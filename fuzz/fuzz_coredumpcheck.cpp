// The input is a file named like a crash dump: the reporter's check reads within the file's
// bounds whatever its headers claim, and takes only an ELF core with a process note of the
// user's, of the program and of the process the target checks for.
#include "fuzzsupport.h"

#include "crash_reporter/handoverinput.h"

#include <QBuffer>

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QString error;
    const bool core = HandoverInput::isCoreDump(file, 1000, 4242, &error);
    if (core && (size < 64 || std::memcmp(data, "\x7f" "ELF", 4) != 0))
        abort();
    if (!core && error.isEmpty())
        abort();
    return 0;
}
