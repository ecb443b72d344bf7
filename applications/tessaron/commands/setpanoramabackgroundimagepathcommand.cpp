/*
 * Supplies the panorama array, its usage kind and the field writes to SetImagePathCommand, which
 * does the selecting, counting and undoing.
 */
#include "commands/setpanoramabackgroundimagepathcommand.h"

#include "model/panorama.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

SetPanoramaBackgroundImagePathCommand::SetPanoramaBackgroundImagePathCommand(const bitvector &selection,
                                                                             const QString &path, QUndoCommand *parent)
    : SetImagePathCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama Background Image"),
                          Vesk::ShowArray::Panorama, Vesk::PanoramaBackgroundResource, selection, path, parent)
{
}

SetPanoramaBackgroundImagePathCommand::~SetPanoramaBackgroundImagePathCommand() = default;

void SetPanoramaBackgroundImagePathCommand::setImage(Archive::ObjectBase &object, const Vesk::ResourceReference &image)
{
    // The cast holds because the constructor names the Panorama array. Uuid and path are written
    // together, so that neither is left from the previous image.
    auto &panorama = static_cast<Vesk::Panorama &>(object);
    panorama.setBackgroundImageResource(image.uuid);
    panorama.setBackgroundImagePath(image.path);
}
