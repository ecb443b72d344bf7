// The input is a crash hand-over file, as the reporter reads it. Whatever it holds, reading
// either fails with a reason or gives three values that write and read back unchanged.
#include "fuzzsupport.h"

#include "platform/crashhandover.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly);
    CrashHandover::HandoverFile file;
    QString error;
    if (!CrashHandover::readHandoverFile(input, file, &error)) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    QByteArray again;
    QBuffer output(&again);
    output.open(QIODevice::WriteOnly);
    if (!CrashHandover::writeHandoverFile(output, file))
        abort();
    output.close();
    QBuffer reread(&again);
    reread.open(QIODevice::ReadOnly);
    CrashHandover::HandoverFile back;
    if (!CrashHandover::readHandoverFile(reread, back, &error))
        abort();
    if (back.dumpPath != file.dumpPath || back.logLines != file.logLines
        || (file.crashTime.isValid() && back.crashTime != file.crashTime))
        abort();
    return 0;
}
