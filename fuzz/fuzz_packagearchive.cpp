// The input is a package archive (gzip or plain tar; zip when it starts like one), extracted
// into a fresh temporary folder. A refused archive must leave that folder empty.
#include "fuzzsupport.h"

#include "files/packagearchive.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

// Unpacks the input from memory into a folder made for this run, then judges the outcome by what
// is on disk. The run's folder is removed when its QTemporaryDir goes out of scope.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTemporaryDir run(FuzzSupport::temporaryRoot() + QStringLiteral("/run-XXXXXX"));
    // One level below the run's folder, so that an entry climbing out through "../" lands where
    // the second listing sees it.
    const QString target = run.filePath(QStringLiteral("target"));
    if (!QDir().mkdir(target))
        std::abort();

    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    // Two bytes decide: "PK" alone already goes to the zip reader, an empty input to the tar one.
    const bool zip = bytes.startsWith("PK");
    PackageArchive archive;
    bool extracted = false;
    if (archive.open(PackageArchive::Mode::Read, &device, zip ? PackageArchive::Format::Zip
                                                               : PackageArchive::Format::TarGzip))
        extracted = archive.extractAll(target);
    archive.close();

    // Without Hidden and System, a leftover dot file or broken symbolic link would go unnoticed.
    const QStringList left = QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                    | QDir::System);
    const QStringList beside = QDir(run.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                                          | QDir::System);
    if ((!extracted && !left.isEmpty()) || beside != QStringList{QStringLiteral("target")})
        std::abort();
    return 0;
}
