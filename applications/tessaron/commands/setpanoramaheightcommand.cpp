/*
 * Records the typed height as the vertical side of the selected panoramas and leaves applying and
 * undoing it to the base class.
 */
#include "commands/setpanoramaheightcommand.h"

#include <QCoreApplication>

SetPanoramaHeightCommand::SetPanoramaHeightCommand(const bitvector &selection, int height, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama Height"), parent)
{
    recordSide(selection, Qt::Vertical, height);
}

SetPanoramaHeightCommand::~SetPanoramaHeightCommand() = default;

int SetPanoramaHeightCommand::id() const
{
    // Drawn once and shared by all height commands, since QUndoStack only tries to merge commands
    // of equal id.
    static const int mergeId = drawMergeId();
    return mergeId;
}
