/*
 * Works out, at construction, a new size for each selected panorama from its background image and
 * records it with the old one for the base class to apply. Nothing is stored in the panoramas
 * here.
 */
#include "commands/setpanoramatobackgroundsizecommand.h"

#include "commands/panoramaoperations.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

SetPanoramaToBackgroundSizeCommand::SetPanoramaToBackgroundSizeCommand(const bitvector &selection, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(
          QCoreApplication::translate("PanoramaCommands", "Set Panorama Size To Background Image"), parent)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectId id = Archive::ObjectId(bit);
        const Archive::ObjectPtr<Vesk::Panorama> panorama = Archive::findObject(Vesk::ShowArray::Panorama, id, 0);
        if (!panorama)
            continue;
        const QSize image = PanoramaOperations::backgroundImageSize(panorama->backgroundImageResource());
        // A default QSize is invalid, so a panorama without a usable image size gets no record.
        // The clamp runs first, so the recorded size already respects the content.
        if (image.isValid())
            recordSize(id, panorama->size(), PanoramaOperations::clampSizeToContent(id, image));
    }
}

SetPanoramaToBackgroundSizeCommand::~SetPanoramaToBackgroundSizeCommand() = default;
