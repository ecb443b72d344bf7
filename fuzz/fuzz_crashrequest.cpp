// The input is what a peer sends the crash monitor's socket. Whatever it is, a request is
// accepted only at its exact size, with the client's mark, a known kind, and for a crash a
// process, a thread and a signal the client handles.
#include "fuzzsupport.h"

#include "platform/crashhandover.h"

#include <csignal>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CrashHandover::Request request;
    QString error;
    if (!CrashHandover::readRequest(data, size, request, &error)) {
        if (error.isEmpty())
            abort();
        return 0;
    }
    if (size != CrashHandover::RequestSize || request.magic != CrashHandover::RequestMagic)
        abort();
    if (request.kind == std::uint32_t(CrashHandover::RequestKind::Crash)
        && (request.processId < 1 || request.threadId < 1 || request.signal < 1 || request.signal >= NSIG))
        abort();
    return 0;
}
