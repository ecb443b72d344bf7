/*
 * Takes a panorama out of the open location and puts it back, keeping the file use counts and the
 * open tab in line with it. restore relies on the pointer and tab index that a preceding remove
 * stored.
 */
#include "commands/removedpanorama.h"

#include "commands/panoramaoperations.h"
#include "model/locationedits.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

void RemovedPanorama::remove()
{
    const Archive::ObjectPtr<> panorama =
        Archive::findObjectInContext(Vesk::ShowArray::Panorama, Archive::ObjectId(panoramaId), 0);
    if (!panorama)
        throw Archive::archive_exception(12, panoramaId, qint32(Vesk::ShowArray::Panorama), 0);
    // Holding the pointer keeps the panorama alive after its removal, so restore can put the same
    // object back.
    saved = panorama;
    tabIndex = PanoramaOperations::closePanoramaTab(Archive::ObjectId(panoramaId));
    Archive::removeObject(Vesk::ShowArray::Panorama, panorama, 0);
    VeskOperations::Internal::countFileUse(*panorama, false);
}

void RemovedPanorama::restore()
{
    Archive::restoreObject(Vesk::ShowArray::Panorama, saved, quint32(-1), 0);
    VeskOperations::Internal::countFileUse(*saved, true);
    PanoramaOperations::reopenPanoramaTab(Archive::ObjectId(panoramaId), tabIndex);
    // The record lets go once the panorama is back; a later remove looks it up again by id.
    saved = Archive::ObjectPtr<>();
}
