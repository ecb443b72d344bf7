#include "setpanoramabackgroundimagepathcommand.h"

#include "panorama.h"
#include "panoramaoperations.h"
#include "resourcereference.h"
#include "showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

SetPanoramaBackgroundImagePathCommand::SetPanoramaBackgroundImagePathCommand(const bitvector &selection,
                                                                             const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama Background Image"), parent)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::Panorama> panorama =
            Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(bit), 0);
        if (panorama && (!panorama->backgroundImageResource().isNull() || !path.isEmpty()))
            m_images.emplace(Archive::ObjectId(bit), MediaCommandOperations::ResourceEntry{QUuid(), path});
    }
}

SetPanoramaBackgroundImagePathCommand::~SetPanoramaBackgroundImagePathCommand() = default;

bool SetPanoramaBackgroundImagePathCommand::canExecute() const
{
    return !m_images.empty();
}

void SetPanoramaBackgroundImagePathCommand::doRedo()
{
    exchange();
}

void SetPanoramaBackgroundImagePathCommand::doUndo()
{
    exchange();
}

void SetPanoramaBackgroundImagePathCommand::exchange()
{
    for (auto &[panoramaId, image] : m_images) {
        Vesk::Panorama &panorama = PanoramaOperations::editPanorama(panoramaId);
        const MediaCommandOperations::ResourceEntry next = MediaCommandOperations::exchangeResource(
            {panorama.backgroundImageResource(), panorama.backgroundImagePath()}, image,
            Vesk::PanoramaBackgroundResource);
        panorama.setBackgroundImageResource(next.uuid);
        panorama.setBackgroundImagePath(next.path);
    }
}
