#pragma once

#include "lx_objects/pixelmatrix.h"

#include <QString>
#include <QUuid>

#include <array>
#include <memory>
#include <vector>

class MappedFileRef;

// How a colour value is scaled into one cell's three channels (functions 1, 2 and 3).
struct ChannelRange
{
    static constexpr quint32 IsSet = 0x1;
    // Bit k inverts function k.
    static constexpr quint32 invertBit(int function) { return 1u << function; }

    std::array<quint16, 3> minimum{};
    std::array<quint16, 3> maximum{};
    quint32 flags = 0;
};

// Writes one frame-array master file: create() makes the file and works out each cell's channel
// ranges from the imported project's fixtures, setPixel() writes straight into the mapped view.
// One writer per file, on the stack of the job that writes it; it cannot be reused, and its
// destruction flushes and closes the file. setPixel takes no lock: the view is the writer's own.
class FrameArrayWriter
{
public:
    FrameArrayWriter();
    ~FrameArrayWriter();
    FrameArrayWriter(const FrameArrayWriter &) = delete;
    FrameArrayWriter &operator=(const FrameArrayWriter &) = delete;

    // -1 when the writer holds a file already, else createFrameArrayFile's result (1 made, 0 the
    // file exists, -1 failed). The width is the cell map's entry count. Reads the committed
    // fixtures of the project database.
    int create(const QString &folder, const QUuid &uuid, const PixelMatrix::CellMap &cells, quint32 frameCount,
               int database);
    // Values 0-255; a cell without a range, or outside the file's width or height, is left.
    void setPixel(quint32 cell, quint32 frame, quint8 value1, quint8 value2, quint8 value3);

    const std::vector<ChannelRange> &ranges() const { return m_ranges; }
    bool holdsFile() const { return m_file != nullptr; }

private:
    friend int createFrameArrayFile(const QString &folder, const QUuid &uuid, quint32 width, quint32 height,
                                    FrameArrayWriter &writer);
    void fillRanges(const PixelMatrix::CellMap &cells, int database);

    std::shared_ptr<MappedFileRef> m_file;
    std::vector<ChannelRange> m_ranges;
};
