// The input is a media-library drag payload ("application/x-com-velmoractl-mediaclipfolders").
// A payload that reads must write back to exactly the bytes it was read from, less anything
// after the root record.
#include "fuzzsupport.h"

#include "media/mediaclipfolderrecord.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    MediaClipFolderPayload payload;
    if (!payload.read(bytes))
        return 0;
    const QByteArray written = payload.write();
    if (!bytes.startsWith(written))
        abort();
    payload.root.firstClipId();
    return 0;
}
