/*
 * Gives the chosen instances one shared z order just below the current back value.
 */
#include "commands/sendcontentinstancetobackcommand.h"

#include "commands/panoramacontentoperations.h"

#include <QCoreApplication>

SendContentInstanceToBackCommand::SendContentInstanceToBackCommand(const std::set<Archive::ObjectId> &ids,
                                                                   QUndoCommand *parent)
    : StackingOrderCommand(QCoreApplication::translate("PanoramaContent", "Send Fixtures To Back"), parent)
{
    const qint32 below = PanoramaContent::backValue() - 1;
    // The back value moves only when record reports true: from -3 the instances get -4, and -4
    // becomes the new back value.
    if (record(ids, below))
        PanoramaContent::setBackValue(below);
}

SendContentInstanceToBackCommand::~SendContentInstanceToBackCommand() = default;
