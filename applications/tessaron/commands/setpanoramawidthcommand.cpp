/*
 * Records the typed width as the horizontal side of the selected panoramas and leaves applying and
 * undoing it to the base class.
 */
#include "commands/setpanoramawidthcommand.h"

#include <QCoreApplication>

SetPanoramaWidthCommand::SetPanoramaWidthCommand(const bitvector &selection, int width, QUndoCommand *parent)
    : AbstractSetPanoramaSizeCommand(QCoreApplication::translate("PanoramaCommands", "Set Panorama Width"), parent)
{
    recordSide(selection, Qt::Horizontal, width);
}

SetPanoramaWidthCommand::~SetPanoramaWidthCommand() = default;

int SetPanoramaWidthCommand::id() const
{
    // Drawn once and shared by all width commands, since QUndoStack only tries to merge commands
    // of equal id.
    static const int mergeId = drawMergeId();
    return mergeId;
}
