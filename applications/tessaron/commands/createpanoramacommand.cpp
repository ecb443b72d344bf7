/*
 * Creates a panorama on the first redo and records its id in m_removed, through which undo removes
 * it and later redos restore it. The size given at construction is used in that first run alone.
 */
#include "commands/createpanoramacommand.h"

#include "commands/objectcreatedevent.h"
#include "commands/panoramaoperations.h"
#include "model/capacitychecks.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/editing.h"

#include <QCoreApplication>

CreatePanoramaCommand::CreatePanoramaCommand(const QSize &size, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", "New Panorama"), parent), m_size(size)
{
}

CreatePanoramaCommand::~CreatePanoramaCommand() = default;

bool CreatePanoramaCommand::canExecute() const
{
    return VeskOperations::checkPanoramaCapacity(1, nullptr);
}

void CreatePanoramaCommand::doRedo()
{
    // Returning here keeps a later redo from taking another panorama number or opening the tab a
    // second time through openPanoramaTab.
    if (state() != NeverExecuted) {
        m_removed.restore();
        return;
    }
    Archive::ObjectPtr<Vesk::Panorama> panorama(new Vesk::Panorama);
    panorama->setNumber(VeskOperations::takePanoramaNumber());
    panorama->setSize(m_size);
    panorama->setNewPanoramaGrid();
    Archive::ObjectId id = Archive::NoObject;
    Archive::addObject(Vesk::ShowArray::Panorama, id, panorama, 0);
    // addObject has filled in id by now; both the undo record and the tab need it.
    m_removed.panoramaId = qint32(id);
    PanoramaOperations::openPanoramaTab(id);
}

void CreatePanoramaCommand::doUndo()
{
    m_removed.remove();
}

void CreatePanoramaCommand::afterSuccess()
{
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::Panorama), Archive::ObjectId(m_removed.panoramaId)));
}
