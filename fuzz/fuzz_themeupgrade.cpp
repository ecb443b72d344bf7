// The input is a theme image of a project saved before version 267, whose upgrade scales theme
// images larger than the panel: it reads the image within the bounded reader's limits, and what
// it stores instead is a PNG that fits the panel.
#include "fuzzsupport.h"

#include "lx_interface/interfacetheme.h"
#include "lx_interface/interfaceupgrade.h"
#include "lx_objects/draftellayout.h"

#include "archive/archive.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>

#include <cstdlib>

namespace {

constexpr quint16 SavedVersion = 266;
constexpr quint32 ImageKey = 7;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The application object the program has: without it Qt's font and platform code that a
    // decoder reaches is missing, and the run would stop where the program goes on.
    FuzzSupport::initialise(argc, argv, [](int &count, char **values) -> QCoreApplication * {
        return new QGuiApplication(count, values);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    const int db = FuzzSupport::makeImportedDatabase();
    {
        Archive::EditTransaction transaction(db);
        auto *theme = new InterfaceTheme;
        theme->setImage(ImageKey, input);
        Archive::ObjectId id = 0;
        Archive::addObject(DraftelArray::InterfaceTheme, id, Archive::ObjectPtr<>(theme), db);
        transaction.commit();
    }
    {
        Archive::EditTransaction transaction(db);
        InterfaceUpgrade::upgradeInterfaceThemes(SavedVersion, db);
        transaction.commit();
    }
    const Archive::ObjectPtr<InterfaceTheme> theme = Archive::findObject(DraftelArray::InterfaceTheme, 0, db);
    if (!theme || theme->imageMap1.count(ImageKey) == 0)
        std::abort();
    const QByteArray stored = theme->imageMap1.at(ImageKey)->data;
    if (stored != input) {
        QBuffer buffer;
        buffer.setData(stored);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QSize scaled = reader.size();
        if (!scaled.isValid() || scaled.width() > 480 || scaled.height() > 272)
            std::abort();
    }
    Archive::deleteDatabase(db);
    return 0;
}
