/*
 * Creates, copies and deletes frame-array files, which hold one row per frame and three bytes per
 * cell after a header. A master is created first and filled through its FrameArrayWriter;
 * writeControllerFrameArray then picks the columns of one controller from it. Cells are identified
 * by their position in the cell map, so both steps need the same map.
 */
#include "lx_objects/framearrayfile.h"

#include "lx_objects/framearraywriter.h"
#include "lx_objects/mappedfile.h"

#include "utils/bitvector.h"

#include <QFile>

#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex &frameArrayMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The bound is tested first, so larger ids never reach the mask.
bool inMask(const bitvector &mask, quint32 elementId)
{
    return elementId < FrameArrayFiles::OutputMaskBits && mask.test(elementId);
}

std::vector<quint32> selectedCells(const PixelMatrix::CellMap &cells, const bitvector &mask)
{
    std::vector<quint32> selected;
    quint32 index = 0;
    for (const auto &cell : cells) {
        for (const PixelMatrix::ElementRef &element : cell.second) {
            if (inMask(mask, element.second)) {
                // One matching element is enough; the break keeps a cell with several from being
                // listed twice.
                selected.push_back(index);
                break;
            }
        }
        ++index;
    }
    return selected;
}

} // namespace

QString frameArrayFileName(const QString &folder, const QUuid &uuid)
{
    return folder + uuid.toString(QUuid::WithBraces) + QStringLiteral(".fa");
}

int createFrameArrayFile(const QString &folder, const QUuid &uuid, quint32 width, quint32 height,
                         FrameArrayWriter &writer)
{
    const std::lock_guard<std::mutex> lock(frameArrayMutex());
    if (QFile::exists(frameArrayFileName(folder, uuid)))
        return 0;
    auto file = std::make_shared<MappedFile>();
    if (!file->create(folder, uuid, width, height))
        return -1;
    // The writer receives the file only on success, so after 0 or -1 it still holds none.
    writer.m_file = std::make_shared<MappedFileRef>(std::move(file));
    return 1;
}

bool writeControllerFrameArray(const QString &folder, const QUuid &uuid, qint32 controllerId,
                               const PixelMatrix::CellMap &cells, const bitvector &mask)
{
    const std::lock_guard<std::mutex> lock(frameArrayMutex());
    const QString controllerFolder = folder + QString::number(controllerId) + QLatin1Char('/');
    // An existing copy is accepted without opening it or looking at the master.
    if (QFile::exists(frameArrayFileName(controllerFolder, uuid)))
        return true;
    auto master = std::make_shared<MappedFile>();
    if (!master->openForRead(folder, uuid))
        return false;
    const MappedFileRef masterRef(master);
    // The selection indexes the master by cell: a master of another width is not this map's.
    const quint32 width = master->width();
    if (width != cells.size())
        return false;
    const quint32 height = master->height();
    const std::vector<quint32> selected = selectedCells(cells, mask);
    auto copy = std::make_shared<MappedFile>();
    if (!copy->create(controllerFolder, uuid, quint32(selected.size()), height))
        return false;
    const MappedFileRef copyRef(copy);
    if (copy->view() && !selected.empty()) {
        const uchar *from = master->view() + MappedFile::HeaderSize;
        uchar *to = copy->view() + MappedFile::HeaderSize;
        for (quint32 frame = 0; frame < height; ++frame) {
            // Widened to 64 bits so that large files do not overflow. With width 4, cell 1 of
            // frame 2 starts 2 * 4 * 3 + 3 = 27 bytes after the header.
            const uchar *frameStart = from + quint64(frame) * width * 3;
            for (const quint32 cell : selected) {
                std::memcpy(to, frameStart + quint64(cell) * 3, 3);
                // The copy's rows are exactly as wide as the selection, so the target simply
                // advances without gaps.
                to += 3;
            }
        }
    }
    return true;
}

// Controller copies lie in subfolders and stay.
void removeFrameArrayFile(const QString &folder, const QUuid &uuid)
{
    QFile::remove(frameArrayFileName(folder, uuid));
}
