#include "setpanoramabackgroundimagepathcommand.h"

#include "panorama.h"
#include "panoramaoperations.h"
#include "resourcemanager.h"
#include "resourcereference.h"
#include "showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

namespace {

Vesk::ResourceManager &editResourceStore()
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    if (!store)
        throw Archive::archive_exception(12, qint32(Vesk::FixedObject::ResourceManager),
                                         qint32(Vesk::ShowArray::UsageTracker), 0);
    return *store;
}

} // namespace

SetPanoramaBackgroundImagePathCommand::SetPanoramaBackgroundImagePathCommand(const bitvector &selection,
                                                                             const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama Background Image"), parent)
{
    for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::Panorama> panorama =
            Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(bit), 0);
        if (panorama && (!panorama->backgroundImageResource().isNull() || !path.isEmpty()))
            m_images.emplace(Archive::ObjectId(bit), Image{QUuid(), path});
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
        const Image old{panorama.backgroundImageResource(), panorama.backgroundImagePath()};
        Vesk::ResourceManager &store = editResourceStore();
        if (!old.uuid.isNull())
            store.setUsage(old.uuid, Vesk::PanoramaBackgroundResource, false);
        if (image.path.isEmpty()) {
            panorama.setBackgroundImageResource(QUuid());
            panorama.setBackgroundImagePath(QString());
        } else {
            const QUuid uuid = image.uuid.isNull() ? store.uuidForFile(image.path) : image.uuid;
            panorama.setBackgroundImageResource(uuid);
            store.setUsage(uuid, Vesk::PanoramaBackgroundResource, true);
            panorama.setBackgroundImagePath(image.path);
        }
        image = old;
    }
}
