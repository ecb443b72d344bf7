/*
 * Gives the chosen instances one shared z order at the front and advances the front value.
 */
#include "commands/sendcontentinstancetofrontcommand.h"

#include "commands/panoramacontentoperations.h"

#include <QCoreApplication>

SendContentInstanceToFrontCommand::SendContentInstanceToFrontCommand(const std::set<Archive::ObjectId> &ids,
                                                                     QUndoCommand *parent)
    : StackingOrderCommand(QCoreApplication::translate("PanoramaContent", "Send to Front"), parent)
{
    // The front value is the next one to hand out: at 10 the instances get 10 and the following
    // command gets 11.
    const qint32 front = PanoramaContent::frontValue();
    PanoramaContent::setFrontValue(front + 1);
    record(ids, front);
}

SendContentInstanceToFrontCommand::~SendContentInstanceToFrontCommand() = default;
