// The input is the payload of a play-action drag: a play action in its binary stream form. A
// payload that reads must write back to bytes that read as the same action again.
#include "fuzzsupport.h"

#include "model/playaction.h"
#include "playlists/playactionmimedata.h"

#include <QMimeData>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const std::unique_ptr<Vesk::PlayAction> action = PlayActionMime::readPayload(bytes);
    if (action) {
        const QByteArray written = PlayActionMime::payload(*action);
        const std::unique_ptr<Vesk::PlayAction> again = PlayActionMime::readPayload(written);
        if (!again || PlayActionMime::payload(*again) != written)
            abort();
    }
    // The drop path: without an open location no media action is usable, nothing may escape.
    QMimeData mime;
    mime.setData(PlayActionMime::mainType(), bytes);
    playActionFromMimeData(&mime);
    return 0;
}
