// Cost per content item of the panorama canvas for 50 to 5,000 instances (the capacity):
// building a panorama's scene, one rubber band over everything (live step and release), and one
// move commit of the whole selection, from the mouse press to the items following the stored
// change. Each figure should stay flat per item: the last line prints the ratio of the cost per
// item at 5,000 to that at 50 (goal: at most 1.5).

#include "commands/panoramacontentoperations.h"
#include "commands/undocontroller.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramascenemanager.h"

#include "archive/archive.h"
#include "archive/arraytransponder.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double microsecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The scene's band hook, reached as the base's gesture reaches it.
class BenchScene : public PanoramaPlanScene
{
public:
    using PanoramaPlanScene::selectInRect;
};

void mouse(QGraphicsScene *scene, QEvent::Type type, const QPointF &pos, Qt::MouseButtons buttons)
{
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(pos);
    event.setScreenPos(pos.toPoint());
    event.setLastScenePos(pos);
    event.setLastScreenPos(pos.toPoint());
    event.setButton(type == QEvent::GraphicsSceneMouseMove ? Qt::NoButton : Qt::LeftButton);
    event.setButtons(buttons);
    for (const Qt::MouseButton b : {Qt::LeftButton})
        event.setButtonDownScenePos(b, pos);
    QCoreApplication::sendEvent(scene, &event);
}

struct Figures
{
    double build = 0;
    double band = 0;
    double move = 0;
};

// A location with count instances of 20 x 20 on a 100-wide grid of a 4000 x 4000 panorama.
Figures run(int count)
{
    Vesk::ShowDatabase::create(0);
    Vesk::ShowDatabase::ensureFixedObjects(0);
    PanoramaContent::resetContentCounters();
    Archive::ObjectId panorama = Archive::NoObject;
    {
        Archive::EditTransaction transaction(0);
        auto *p = new Vesk::Panorama;
        p->setSize(QSize(4000, 4000));
        Archive::addObject(Vesk::ShowArray::Panorama, panorama, Archive::ObjectPtr<>(p), 0);
        for (int i = 0; i < count; ++i) {
            auto *instance = new Vesk::PanoramaContentInstance;
            instance->setPanoramaId(panorama);
            instance->setContentKind(quint8(i % 8));
            instance->setPosition(QPoint(10 + (i % 100) * 30, 10 + (i / 100) * 30));
            instance->setSize(20, 20);
            instance->setStackingOrder(i);
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(Vesk::ShowArray::PanoramaContent, id, Archive::ObjectPtr<>(instance), 0);
        }
        transaction.commit();
    }
    Figures f;
    const Archive::ObjectPtr<Vesk::Panorama> stored = Archive::findObject(Vesk::ShowArray::Panorama, panorama, 0);
    auto start = Clock::now();
    auto *scene = new BenchScene;
    scene->configure(*stored);
    f.build = microsecondsSince(start);

    start = Clock::now();
    scene->selectInRect(QPointF(0, 0), QPointF(4000, 4000), Qt::NoModifier, PlanScene::SelectionLive);
    scene->selectInRect(QPointF(0, 0), QPointF(4000, 4000), Qt::NoModifier, PlanScene::SelectionFinal);
    f.band = microsecondsSince(start);
    if (int(scene->selection().count()) != count)
        std::fprintf(stderr, "band selected %d of %d\n", int(scene->selection().count()), count);

    Archive::ArrayTransponder contents(Vesk::ShowArray::PanoramaContent, 0);
    QObject::connect(&contents, &Archive::ArrayTransponder::arrayChanged, scene, [scene](const Archive::ArrayChangeSignal &s) {
        scene->onContentArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
    });
    start = Clock::now();
    mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(15, 15), Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(30, 15), Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(40, 25), Qt::LeftButton);
    mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(40, 25), Qt::NoButton);
    f.move = microsecondsSince(start);
    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> first =
        Archive::findObject(Vesk::ShowArray::PanoramaContent, 0, 0);
    if (first->position() != QPoint(35, 20))
        std::fprintf(stderr, "the move did not land: %d,%d\n", first->position().x(), first->position().y());

    scene->prepareForDeletion();
    delete scene;
    UndoController::instance()->clear();
    QCoreApplication::sendPostedEvents();
    Archive::deleteDatabase(0);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::printf("instances  build us/item  band us/item  move us/item\n");
    Figures small;
    Figures large;
    for (const int count : {50, 500, 5000}) {
        // The best of three runs of each size.
        Figures best{1e18, 1e18, 1e18};
        for (int i = 0; i < 3; ++i) {
            const Figures f = run(count);
            best.build = std::min(best.build, f.build / count);
            best.band = std::min(best.band, f.band / count);
            best.move = std::min(best.move, f.move / count);
        }
        std::printf("%9d  %13.2f  %12.2f  %12.2f\n", count, best.build, best.band, best.move);
        if (count == 50)
            small = best;
        if (count == 5000)
            large = best;
    }
    std::printf("ratio 5000/50 per item: build %.2f, band %.2f, move %.2f (goal: at most 1.5)\n",
                large.build / small.build, large.band / small.band, large.move / small.move);
    return 0;
}
