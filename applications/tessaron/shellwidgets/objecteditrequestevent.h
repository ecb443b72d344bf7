#pragma once

#include "archive/archiveobjectevent.h"

// Asks the application to open the editor of one object of the open location; the issues list
// posts it, and the main windows open the playlist or schedule editor and ignore other arrays.
class ObjectEditRequestEvent : public ArchiveObjectEvent
{
public:
    ObjectEditRequestEvent(int arrayId, Archive::ObjectId id);
    ~ObjectEditRequestEvent() override;

    // Registered once per run, on first use.
    static QEvent::Type eventType();
};
