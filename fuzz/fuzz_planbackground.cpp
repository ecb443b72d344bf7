// The input is a plan's background image file, read as a plan scene reads it: within the bounded
// reader's limits, and stored at most MaximumStoredSide on a side.
#include "fuzzsupport.h"

#include "gui_kit/planscene.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    FuzzSupport::initialise(argc, argv, [](int &count, char **values) -> QCoreApplication * {
        return new QApplication(count, values);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = QDir(FuzzSupport::temporaryRoot()).filePath(QStringLiteral("plan.png"));
    FuzzSupport::writeFile(path, data, size);
    // A scene of its own each run: the last one's cache entry went with it.
    PlanScene scene;
    scene.setSceneRect(0, 0, 1000, 1000);
    scene.setBackgroundImage(path);
    const QPixmap pixmap = scene.backgroundPixmap();
    if (pixmap.width() > PlanScene::MaximumStoredSide || pixmap.height() > PlanScene::MaximumStoredSide)
        std::abort();
    return 0;
}
