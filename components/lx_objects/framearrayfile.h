#pragma once

#include "lx_objects/pixelmatrix.h"

#include <QString>
#include <QUuid>

class FrameArrayWriter;
class bitvector;

// Frame-array files in a sync folder: the master of a content for a whole pixel matrix, and
// per controller a copy that holds only the cells the controller drives. Creation and copying
// run under one process-wide mutex, so that the existence test, the creation and the copy of
// different jobs do not interleave.
namespace FrameArrayFiles {
// Element ids at or above this are in no controller's output mask.
constexpr quint32 OutputMaskBits = 60000;
} // namespace FrameArrayFiles

// folder (ending in "/") + the braced uuid + ".fa".
QString frameArrayFileName(const QString &folder, const QUuid &uuid);

// 1 made (the writer holds the file), 0 the file exists already (nothing done), -1 failed.
int createFrameArrayFile(const QString &folder, const QUuid &uuid, quint32 width, quint32 height,
                         FrameArrayWriter &writer);

// Makes folder + controllerId + "/" + the file name, holding the cells of the master (in
// folder) that have an element in mask, in map order. True also when the copy exists; false
// when the master is missing, damaged or not as wide as the cell map, or the copy fails.
bool writeControllerFrameArray(const QString &folder, const QUuid &uuid, qint32 controllerId,
                               const PixelMatrix::CellMap &cells, const bitvector &mask);

// Deletes the master file name of folder and uuid; a missing file is no error.
void removeFrameArrayFile(const QString &folder, const QUuid &uuid);
