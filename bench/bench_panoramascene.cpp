// Cost per content item of the panorama canvas for 50 to 5,000 instances (the capacity):
// building a panorama's scene, one rubber band over everything (live step and release), and one
// move commit of the whole selection, from the mouse press to the items following the stored
// change. Each figure should stay flat per item: the ratio of the cost per item at 5,000 to that
// at 50 has the goal of at most 1.5.
//
// Times are the median and range of 5 rounds (the sizes in alternating order, pinned to one
// core). Where valgrind is installed, the bench also runs itself under callgrind once per size
// and counts the instructions of each phase, which the machine's load does not change; on a
// loaded machine (1-minute load average above a quarter of its cores) the goal is judged on them.
//
//   bench_panoramascene [--rounds R] [--core N]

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

#include "benchsupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

// Under callgrind only the calls of this function are counted (--toggle-collect), and the count
// is written out after each (--dump-after); it keeps its plain name and is never inlined or cloned.
extern "C" __attribute__((noipa)) void benchMeasuredPhase(const std::function<void()> &phase)
{
    phase();
}

namespace {

// Off for the warm-up run of a counted child, whose one-time costs are not the items'.
bool g_countPhases = true;

void phase(const std::function<void()> &work)
{
    if (g_countPhases)
        benchMeasuredPhase(work);
    else
        work();
}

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
    BenchScene *scene = nullptr;
    phase([&] {
        scene = new BenchScene;
        scene->configure(*stored);
    });
    f.build = microsecondsSince(start);

    start = Clock::now();
    phase([&] {
        scene->selectInRect(QPointF(0, 0), QPointF(4000, 4000), Qt::NoModifier, PlanScene::SelectionLive);
        scene->selectInRect(QPointF(0, 0), QPointF(4000, 4000), Qt::NoModifier, PlanScene::SelectionFinal);
    });
    f.band = microsecondsSince(start);
    if (int(scene->selection().count()) != count)
        std::fprintf(stderr, "band selected %d of %d\n", int(scene->selection().count()), count);

    Archive::ArrayTransponder contents(Vesk::ShowArray::PanoramaContent, 0);
    QObject::connect(&contents, &Archive::ArrayTransponder::arrayChanged, scene, [scene](const Archive::ArrayChangeSignal &s) {
        scene->onContentArrayChange(TypedArrayChange<Vesk::PanoramaContentInstance>(s));
    });
    start = Clock::now();
    phase([&] {
        mouse(scene, QEvent::GraphicsSceneMousePress, QPointF(15, 15), Qt::LeftButton);
        mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(30, 15), Qt::LeftButton);
        mouse(scene, QEvent::GraphicsSceneMouseMove, QPointF(40, 25), Qt::LeftButton);
        mouse(scene, QEvent::GraphicsSceneMouseRelease, QPointF(40, 25), Qt::NoButton);
    });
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

// The instructions of each phase of one run of count instances, counted by callgrind in a run of
// this program; all -1 when callgrind is not there or failed.
Figures countInstructions(const QString &valgrind, int count)
{
    Figures f{-1, -1, -1};
    QTemporaryDir dir;
    if (!dir.isValid())
        return f;
    const QString out = dir.filePath(QStringLiteral("callgrind.out"));
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.start(valgrind, {QStringLiteral("--tool=callgrind"), QStringLiteral("--collect-atstart=no"),
                           QStringLiteral("--toggle-collect=benchMeasuredPhase"), QStringLiteral("--dump-after=benchMeasuredPhase"),
                           QStringLiteral("--callgrind-out-file=") + out, QStringLiteral("-q"),
                           QCoreApplication::applicationFilePath(), QStringLiteral("--one-run"), QString::number(count)});
    if (!child.waitForFinished(600000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return f;
    // One dump per phase, in order: out.1, out.2, out.3, each with its "summary:" line.
    double *const phases[] = {&f.build, &f.band, &f.move};
    for (int part = 1; part <= 3; ++part) {
        QFile file(out + QLatin1Char('.') + QString::number(part));
        if (!file.open(QIODevice::ReadOnly))
            return Figures{-1, -1, -1};
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.startsWith("summary:"))
                *phases[part - 1] = line.mid(8).trimmed().toDouble() / count;
        }
    }
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 5;
    QString core;
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--one-run")) {
            g_countPhases = false;
            run(arguments[i + 1].toInt());
            g_countPhases = true;
            run(arguments[i + 1].toInt());
            return 0;
        }
        if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--core"))
            core = arguments[i + 1];
    }
    const QString pinned = BenchSupport::pinToCores(core, 1);
    if (pinned.isEmpty()) {
        std::fprintf(stderr, "bench_panoramascene: cannot run on core %s\n", qPrintable(core));
        return 2;
    }
    const QByteArray loadBefore = BenchSupport::loadAverage();
    const double load = BenchSupport::oneMinuteLoad();

    const std::vector<int> counts = {50, 500, 5000};
    std::map<int, std::vector<Figures>> samples;
    // One untimed round of each size fills the caches of Qt and the allocator.
    for (int count : counts)
        run(count);
    for (int r = 0; r < rounds; ++r) {
        std::vector<int> order = counts;
        if (r % 2)
            std::reverse(order.begin(), order.end());
        for (int count : order) {
            const Figures f = run(count);
            samples[count].push_back({f.build / count, f.band / count, f.move / count});
        }
    }
    const QByteArray loadAfter = BenchSupport::loadAverage();

    std::printf("core %s, %d rounds in alternating order; load average before %s, after %s\n", qPrintable(pinned),
                rounds, loadBefore.constData(), loadAfter.constData());
    std::printf("us per item, median (range)\n");
    std::printf("instances  %-22s %-22s %-22s\n", "build", "band", "move");
    std::map<int, Figures> medians;
    for (int count : counts) {
        std::vector<double> build, band, move;
        for (const Figures &f : samples[count]) {
            build.push_back(f.build);
            band.push_back(f.band);
            move.push_back(f.move);
        }
        const BenchSupport::Range b = BenchSupport::range(build);
        const BenchSupport::Range n = BenchSupport::range(band);
        const BenchSupport::Range m = BenchSupport::range(move);
        medians[count] = {b.median, n.median, m.median};
        std::printf("%9d  %6.2f (%.2f-%.2f)    %6.2f (%.2f-%.2f)    %6.2f (%.2f-%.2f)\n", count, b.median, b.low,
                    b.high, n.median, n.low, n.high, m.median, m.low, m.high);
    }
    const Figures &small = medians[50];
    const Figures &large = medians[5000];
    const double timeRatios[] = {large.build / small.build, large.band / small.band, large.move / small.move};
    std::printf("time ratio 5000/50 per item: build %.2f, band %.2f, move %.2f (goal: at most 1.5)\n", timeRatios[0],
                timeRatios[1], timeRatios[2]);
    bool timeMet = true;
    for (double ratio : timeRatios)
        timeMet = timeMet && ratio <= 1.5;

    const QString valgrind = QStandardPaths::findExecutable(QStringLiteral("valgrind"));
    bool instructionsMet = false;
    bool counted = false;
    if (valgrind.isEmpty()) {
        std::printf("instructions: valgrind is not installed\n");
    } else {
        const Figures smallCount = countInstructions(valgrind, 50);
        const Figures largeCount = countInstructions(valgrind, 5000);
        counted = smallCount.build > 0 && largeCount.build > 0;
        if (!counted) {
            std::printf("instructions: callgrind failed\n");
        } else {
            std::printf("instructions per item (callgrind): 50: build %.0f, band %.0f, move %.0f; 5000: build %.0f, "
                        "band %.0f, move %.0f\n",
                        smallCount.build, smallCount.band, smallCount.move, largeCount.build, largeCount.band,
                        largeCount.move);
            const double ratios[] = {largeCount.build / smallCount.build, largeCount.band / smallCount.band,
                                     largeCount.move / smallCount.move};
            std::printf("instruction ratio 5000/50 per item: build %.2f, band %.2f, move %.2f (goal: at most 1.5)\n",
                        ratios[0], ratios[1], ratios[2]);
            instructionsMet = true;
            for (double ratio : ratios)
                instructionsMet = instructionsMet && ratio <= 1.5;
        }
    }
    const bool loaded = load > QThread::idealThreadCount() / 4.0;
    if (loaded && counted)
        std::printf("the machine is loaded (%.1f): judged on instructions, %s\n", load,
                    instructionsMet ? "Met." : "Missed.");
    else
        std::printf("judged on time, %s\n", timeMet ? "Met." : "Missed.");
    return 0;
}
