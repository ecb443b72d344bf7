// The input is a frame-array master file behind two bytes: the number of cells of the pixel
// matrix's cell map (low four bits) and which of the first eight cells the controller drives.
// The controller copy is made from the master; when it is made, it must hold exactly the
// driven cells of every frame the master's header gives.
#include "fuzzsupport.h"

#include "lx_objects/framearrayfile.h"

#include "utils/bitvector.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

const QUuid Content(QStringLiteral("{6a0c1e2f-3b4d-4e5f-8a6b-7c8d9e0f1a2b}"));
constexpr qint32 ControllerId = 3;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint32 cellCount = data[0] & 0x0F;
    const quint8 driven = data[1];
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    const QString folder = run.path() + QLatin1Char('/');
    if (!QDir(run.path()).mkdir(QString::number(ControllerId)))
        std::abort();
    FuzzSupport::writeFile(frameArrayFileName(folder, Content), data + 2, size - 2);

    PixelMatrix::CellMap cells;
    bitvector mask(FrameArrayFiles::OutputMaskBits);
    QList<quint32> selected;
    for (quint32 cell = 0; cell < cellCount; ++cell) {
        cells[QPoint(int(cell), 0)] = {{0, cell}};
        if (cell < 8 && (driven >> cell) & 1) {
            mask.set(cell);
            selected << cell;
        }
    }
    const bool made = writeControllerFrameArray(folder, Content, ControllerId, cells, mask);
    const QString copyPath = frameArrayFileName(folder + QString::number(ControllerId) + QLatin1Char('/'), Content);
    if (!made) {
        if (QFile::exists(copyPath))
            std::abort();
        return 0;
    }
    const QByteArray master = readAll(frameArrayFileName(folder, Content));
    const QByteArray copy = readAll(copyPath);
    const quint32 height = qFromBigEndian<quint32>(master.constData() + 8);
    if (master.size() != 12 + qint64(cellCount) * height * 3
        || copy.size() != 12 + qint64(selected.size()) * height * 3
        || qFromBigEndian<quint32>(copy.constData() + 4) != quint32(selected.size())
        || qFromBigEndian<quint32>(copy.constData() + 8) != height)
        std::abort();
    const char *to = copy.constData() + 12;
    // Without driven cells there is nothing to compare, whatever the height.
    for (quint32 frame = 0; !selected.isEmpty() && frame < height; ++frame) {
        for (quint32 cell : selected) {
            if (std::memcmp(to, master.constData() + 12 + (qint64(frame) * cellCount + cell) * 3, 3) != 0)
                std::abort();
            to += 3;
        }
    }
    return 0;
}
