/*
 * Removes selected content instances of one panorama and keeps them for undo. canExecute() also
 * trims the selection that doRedo() then works on, so it has to run before the redo; the removal
 * and restoration themselves are left to PanoramaContent.
 */
#include "commands/deletepanoramacontentinstancescommand.h"

#include "commands/panoramacontentoperations.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

DeletePanoramaContentInstancesCommand::DeletePanoramaContentInstancesCommand(const bitvector &selection,
                                                                             qint32 panoramaId, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("PanoramaContent", "Delete Panorama Content Instances"), parent),
      m_selection(selection), m_panoramaId(panoramaId)
{
}

DeletePanoramaContentInstancesCommand::~DeletePanoramaContentInstancesCommand() = default;

bool DeletePanoramaContentInstancesCommand::canExecute() const
{
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance =
            Archive::findObject(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(bit), 0);
        if (!instance)
            return false;
        // With ids 3 and 5 selected and 5 on another panorama, only 3 is left. Clearing the
        // current bit does not disturb the loop, since find_next() looks beyond it.
        if (instance->panoramaId() != Archive::ObjectId(m_panoramaId))
            m_selection.reset(bit);
    }
    return m_selection.any();
}

void DeletePanoramaContentInstancesCommand::doRedo()
{
    m_saved.clear();
    PanoramaContent::removeContentInstances(m_selection, m_saved);
}

void DeletePanoramaContentInstancesCommand::doUndo()
{
    PanoramaContent::restoreContentInstances(m_saved);
}
