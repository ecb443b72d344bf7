// The node controller against many simulated controllers on loopback addresses (127.0.0.2 and
// up): how long until all are found and connected, and the program's own CPU time per controller
// per minute while it follows them (discovery every 2500 ms, a status request and report per
// controller and round). The simulation runs in its own process and is not counted.
//
//   bench_nodecontroller [--seconds S] [--sizes 10,50,250]
//
// S is the time measured per size (60 by default).

#include "network/nodeclock.h"
#include "network/nodecontroller.h"

#include "net/networksettings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Runs the event loop until the condition holds or the time is up.
bool runUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool startSimulation(QProcess &process, int count)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return false;
    const QJsonObject status{{"flags", 0}, {"clock", 1700000000}, {"text", "bench"}};
    const QJsonObject node{
        {"pairs", QJsonArray{QJsonArray{"type", "GVJ"}, QJsonArray{"serial", "BN-{n}"}, QJsonArray{"port", "39300"},
                             QJsonArray{"version", "2.7.7"}, QJsonArray{"subnet", "8"}}},
        {"tcp", QJsonObject{{"port", 39300}, {"nodeType", 4}, {"serial", "BN-{n}"}, {"status", status}}}};
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(python, {QStringLiteral(SIM_CONTROLLER_SCRIPT), QStringLiteral("--many"), QString::number(count),
                           QStringLiteral("--template"),
                           QString::fromUtf8(QJsonDocument(node).toJson(QJsonDocument::Compact))});
    if (!process.waitForStarted(10000))
        return false;
    // Everything it prints is read and dropped; "ready" comes first.
    QByteArray seen;
    const bool ready = runUntil(
        [&] {
            seen += process.readAllStandardOutput();
            return seen.startsWith("ready");
        },
        30000);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &process,
                     [&process] { process.readAllStandardOutput(); });
    return ready;
}

void stopSimulation(QProcess &process)
{
    process.write("quit\n");
    process.closeWriteChannel();
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished(5000);
}

int connectedCount(const NodeController &controller)
{
    int connected = 0;
    for (const NodeKey &key : controller.nodeKeys())
        connected += (controller.nodeInfo(key).flags & NodeInfo::flagConnected) ? 1 : 0;
    return connected;
}

bool run(int count, int seconds)
{
    QProcess simulation;
    if (!startSimulation(simulation, count)) {
        std::fprintf(stderr, "the simulated controllers did not start\n");
        return false;
    }
    NodeController controller;
    controller.interfaceMonitor().setInterfaceSource(&NetworkInterfaceMonitor::loopbackInterfaces);

    QElapsedTimer sinceStart;
    sinceStart.start();
    controller.start();
    const int limit = 60000;
    const bool allFound = runUntil([&] { return controller.nodeKeys().size() >= count; }, limit);
    const qint64 foundMs = sinceStart.elapsed();
    const bool allConnected = runUntil([&] { return connectedCount(controller) >= count; }, limit);
    const qint64 connectedMs = sinceStart.elapsed();

    const double cpuBefore = cpuMilliseconds();
    QElapsedTimer measured;
    measured.start();
    {
        // One wait, so that the harness wakes up no more than the controller does.
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    const double wallMs = double(measured.elapsed());
    const double cpuMs = cpuMilliseconds() - cpuBefore;
    const int stillListed = controller.nodeKeys().size();
    controller.stop();
    stopSimulation(simulation);

    // Discovery asks at the start and on every tick: round r is under way from (r - 1) ticks on.
    const qint64 rounds = foundMs / NodeController::tickInterval + 1;
    std::printf("%4d controllers: all found %s in %5lld ms (discovery round %lld), all connected %s in %5lld ms, "
                "%d listed at the end; CPU %.3f ms per controller per minute over %.0f s\n",
                count, allFound ? "" : "NOT", static_cast<long long>(foundMs), static_cast<long long>(rounds),
                allConnected ? "" : "NOT", static_cast<long long>(connectedMs), stillListed,
                cpuMs / count / (wallMs / 60000.0), wallMs / 1000.0);
    std::fflush(stdout);
    return allFound && allConnected;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 60;
    QList<int> sizes{10, 50, 250};
    const QStringList arguments = app.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--seconds")) {
            seconds = arguments.at(i + 1).toInt();
        } else if (arguments.at(i) == QLatin1String("--sizes")) {
            sizes.clear();
            for (const QString &size : arguments.at(i + 1).split(QLatin1Char(',')))
                sizes.append(size.toInt());
        }
    }
    if (seconds <= 0 || sizes.isEmpty() || std::any_of(sizes.begin(), sizes.end(), [](int n) { return n < 1 || n > 250; })) {
        std::fprintf(stderr, "usage: bench_nodecontroller [--seconds S] [--sizes 10,50,250] (1 to 250 each)\n");
        return 2;
    }
    NetworkSettings::setLoopbackAdmitted(true);
    bool ok = true;
    for (int count : sizes)
        ok = run(count, seconds) && ok;
    return ok ? 0 : 1;
}
