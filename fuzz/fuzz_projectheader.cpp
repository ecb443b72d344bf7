// The input is the start of a controller project file: its header, then the version stamp that
// a too-new project's stream carries. Both are read as the project store reads them; the header
// reader must answer within its contract and never read past the header it reports.
#include "fuzzsupport.h"

#include "lx_objects/projectheader.h"

#include "streams/productconstants.h"

#include <QBuffer>
#include <QDataStream>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    if (!device.open(QIODevice::ReadOnly))
        std::abort();

    ProjectHeader header;
    QString error;
    const int result = ProjectHeader::read(header, &device, error);
    const bool known = result == 22 || result == 23 || result == 27;
    if (known && device.pos() != result)
        std::abort();
    if (!known && result != -1 && result != -2)
        std::abort();
    if ((result == -1) == error.isEmpty())
        std::abort();
    if (result == -2 && device.pos() > 27)
        std::abort();

    QDataStream in(&device);
    VersionStamp stamp;
    readVersionHeader(in, stamp);
    (void)stamp.version.toString();
    return 0;
}
