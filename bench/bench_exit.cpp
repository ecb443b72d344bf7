// Quitting with Ctrl+Q and nothing to save: the time from the key to the end of the process.
// velmora_tessaron runs over an unchanged location, once just opened and once after some work
// (every view shown, and a controller's kept connection to the sync server still open), and over
// a site (a city with daylight saving, three users, the first logged in, four schedules, two of
// them daily and one at civil dusk) after the same work, and over that site with twelve clips in
// its library (MP4, HEVC in MKV, VP9 in WebM, MPEG-2 in TS, MOV, 4K, portrait, 60 fps, three
// minutes, PNG and JPEG stills, a name with "ç" and "夜"), quit once their analysis and
// thumbnails are done and while they still run, and over the site with an imported project of
// ten controllers, simulated on loopback (two asking for a password), every one found and
// connected, after the same work; beside
// it bench_exitreference, a Qt widgets window with nothing but a Quit action, quit the same way.
// The ratio to that reference is what the program adds to what any Qt program pays here; the
// goal is an absolute half second. Every program runs under Xvfb with openbox, as on a desktop
// (this program starts itself again inside tests/scripts/withwindowmanager.sh), in a private
// home; xdotool types the keys. The clock starts as xdotool is started for Ctrl+Q and stops when
// the process has ended.
//
// Figures (Release, 32-core VM, median of 5 runs; the reference quits in 0.033-0.040 s):
//   before: unchanged 0.94 s (28x the reference, 1.9x the goal), after work 1.03 s (31x, 2.1x):
//     the sync server's stop waited for civetweb's listener, and for every worker on a kept or
//     half-read connection, to come out of a poll of up to 2 s and see the stop flag.
//   now (its sockets shut down first): unchanged 0.08 s (2.2-2.3x, 0.16x the goal), after work
//     0.09 s (2.5-2.6x, 0.18x); the site after work 0.07-0.08 s (1.7-2.3x, 0.14-0.17x), also
//     in Chinese; the site with clips, analysed 0.06-0.07 s (1.9-2.1x), still being analysed
//     0.07-0.08 s (2.2-2.3x); ten controllers online 0.074 s (0.068-0.078 s, 2.2x, 0.15x).
// A run fails when the sync server cannot have its port (another program took it meanwhile).
// The program looks for controllers on every interface; to keep that on loopback, run the bench
// in a network namespace of its own:
//
//   bench_exit [--runs N] [--only TEXT]     (only the reference and the rows whose names hold TEXT)
//   unshare -rn sh -c 'ip link set lo up && bench_exit'

#include "benchsupport.h"
#include "draftelprojectfiles.h"
#include "locationfile.h"
#include "programhome.h"
#include "freeport.h"
#include "mediabench.h"

#include "shellwidgets/veskpreferences.h"
#include "model/concatenatingmessagehandler.h"
#include "model/mediaclipoperations.h"
#include "model/projectundodata.h"
#include "model/mediaclipundodata.h"
#include "model/playlist.h"
#include "model/playlistdirectory.h"
#include "model/schedule.h"
#include "model/scheduleoperations.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"
#include "model/loginsalts.h"
#include "model/user.h"
#include "net/networksettings.h"
#include "settings/versionedsettings.h"

#include "archive/editing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// The first visible window whose name matches, waited for up to a minute.
QString waitForWindow(const QString &name)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 60000) {
        const QString found =
            runTool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                QStringLiteral("--name"), name});
        if (!found.isEmpty())
            return found.section(QLatin1Char('\n'), 0, 0);
        QThread::msleep(100);
    }
    return QString();
}

void key(const QString &keys)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

struct Scenario
{
    const char *name;
    bool tessaron;
    bool work;
    // The site: a city with daylight saving, three users to log in as, four schedules.
    bool site = false;
    // The site with its clips in the library: quit once their analysis is over, or at once.
    bool media = false;
    bool analysed = false;
    // Ten controllers simulated on loopback, found and online, two of them asking for a password.
    bool controllers = false;
};

// Berlin, as a site sets its location: summer time from the last Sunday of March to the last of
// October, 01:00 UTC.
LocationData berlin()
{
    LocationData place;
    place.name = QStringLiteral("Berlin");
    place.latitude = {0, 52, 31, 12};
    place.longitude = {0, 13, 24, 36};
    place.gmtOffset = 60;
    place.daylightSavingStart = {3, 0, 0, 2, 60};
    place.daylightSavingEnd = {10, 0, 0, 2, 60};
    place.daylightSaving = true;
    return place;
}

void shapeSite(int db)
{
    Archive::ObjectPtr<Vesk::ScheduleViewState> state =
        Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::ScheduleViewState, db);
    state->setLocationData(berlin());
    Archive::ObjectPtr<Vesk::PlaylistDirectory> directory =
        Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::PlaylistDirectory, db);
    QList<Archive::ObjectId> playlists;
    for (quint32 n = 1; n <= 3; ++n) {
        auto *playlist = new Vesk::Playlist;
        playlist->setNumber(n);
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Playlist, id, Archive::ObjectPtr<>(playlist), db);
        directory->insertEntry(n, id);
        playlists << id;
    }
    const QDate day = QDate::currentDate();
    for (int n = 0; n < 4; ++n) {
        Archive::ObjectPtr<Vesk::Schedule> schedule =
            VeskOperations::newSchedule(QDateTime(day.addDays(n), QTime(17 + n, 0), Qt::UTC), 7200);
        schedule->setPlaylistId(qint32(playlists.at(n % 3)));
        if (n % 2 == 0) {
            schedule->setRecurrence(Vesk::ScheduleRecurrence::everyNDays(1));
            schedule->setUntilDate(day.addYears(1));
        }
        if (n == 3)
            schedule->setStart(Vesk::Schedule::AstroTime{Vesk::Schedule::CivilDusk, 10});
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::Schedule, id, schedule, db);
    }
    const char *names[] = {"Admin", "Scheduler", "Operator"};
    for (int level = 0; level < 3; ++level) {
        auto *user = new Vesk::User;
        user->setName(QLatin1String(names[level]));
        user->setAccessLevel(Vesk::User::AccessLevel(level));
        Archive::ObjectId id = Archive::NoObject;
        Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(user), db);
    }
}

// The clips of a site's library, as ffmpeg makes them: every container and kind the library takes.
QStringList makeClips(const QString &folder)
{
    const struct
    {
        const char *file;
        const char *source;
        const char *codec;
    } kinds[] = {
        {"mp4.mp4", "testsrc2=size=1920x1080:rate=25:duration=10", "libx264"},
        {"mkv.mkv", "testsrc2=size=1280x720:rate=25:duration=5", "libx265"},
        {"webm.webm", "testsrc2=size=640x360:rate=25:duration=5", "libvpx-vp9"},
        {"ts.ts", "testsrc2=size=1280x720:rate=25:duration=5", "mpeg2video"},
        {"mov.mov", "testsrc2=size=1280x720:rate=25:duration=5", "libx264"},
        {"4k.mp4", "testsrc2=size=3840x2160:rate=25:duration=4", "libx264"},
        {"portrait.mp4", "testsrc2=size=1080x1920:rate=25:duration=5", "libx264"},
        {"60fps.mp4", "testsrc2=size=1280x720:rate=60:duration=5", "libx264"},
        {"three minutes.mp4", "testsrc2=size=640x360:rate=25:duration=180", "libx264"},
        {"still.png", "testsrc2=size=1920x1080:rate=1:duration=1", "png"},
        {"still.jpg", "testsrc2=size=1920x1080:rate=1:duration=1", "mjpeg"},
        {"night ç 夜.mp4", "testsrc2=size=1920x1080:rate=25:duration=5,hue=h=90", "libx264"},
    };
    QStringList paths;
    for (const auto &kind : kinds) {
        const QString path = folder + QLatin1Char('/') + QString::fromUtf8(kind.file);
        QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QLatin1String(kind.source)};
        if (QLatin1String(kind.codec) == QLatin1String("png") || QLatin1String(kind.codec) == QLatin1String("mjpeg"))
            arguments << QStringLiteral("-frames:v") << QStringLiteral("1");
        arguments << QStringLiteral("-c:v") << QLatin1String(kind.codec);
        if (QLatin1String(kind.codec) == QLatin1String("libx264") || QLatin1String(kind.codec) == QLatin1String("libx265"))
            arguments << QStringLiteral("-preset") << QStringLiteral("ultrafast");
        if (QLatin1String(kind.codec) == QLatin1String("libvpx-vp9"))
            arguments << QStringLiteral("-deadline") << QStringLiteral("realtime") << QStringLiteral("-cpu-used")
                      << QStringLiteral("8");
        arguments << QStringLiteral("-y") << path;
        if (!MediaBench::run(QStringLiteral("ffmpeg"), arguments)) {
            std::fprintf(stderr, "bench_exit: ffmpeg could not make %s\n", kind.file);
            return QStringList();
        }
        paths << path;
    }
    return paths;
}

constexpr int controllerCount = 10;
const QUuid siteProject(QStringLiteral("{0b6f2c4e-7d1a-4e93-b5a8-3c9e2f60d741}"));
constexpr qint32 siteRevision = 7;

QString controllerSerial(int n)
{
    return QStringLiteral("EX-%1").arg(n + 1);
}

// The project file of the site's ten controllers (kind 4, one replication each).
QString writeSiteProject(const QString &folder)
{
    const QString path = folder + QStringLiteral("/site.wq2");
    const bool written = DraftelProjectFiles::writeProjectWith(
        path, folder + QStringLiteral("/project-scratch"), siteProject, siteRevision, [](int db) {
            Archive::EditTransaction transaction(db);
            auto *features = new GuiFeatures;
            features->setFeature(37, 0);
            Archive::ObjectId featuresId = 2;
            Archive::addObject(DraftelArray::Misc, featuresId, Archive::ObjectPtr<>(features), db);
            for (int n = 0; n < controllerCount; ++n) {
                auto *controller = new Controller;
                controller->setKind(4);
                controller->setNumber(quint16(n + 1));
                controller->setName(QStringLiteral("Screen %1").arg(n + 1));
                controller->setReplication(0, {controllerSerial(n), 0});
                Archive::ObjectId id = Archive::ObjectId(n);
                Archive::addObject(DraftelArray::Controller, id, Archive::ObjectPtr<>(controller), db);
            }
            transaction.commit();
        });
    return written ? path : QString();
}

// The project imported into the location being shaped, as Load wq2 does it.
bool importSiteProject(const QString &projectFile, const QString &storeFolder)
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    ConcatenatingMessageHandler messages;
    store->setPending(std::make_unique<DraftelProjectStore>(storeFolder));
    if (!store->replaceEntry(nullptr, messages))
        return false;
    VeskOperations::ProjectUndoData record;
    record.databaseNumber = store->loadProject(projectFile, nullptr, messages);
    if (record.databaseNumber < 0) {
        std::fprintf(stderr, "bench_exit: the project did not load: %s\n", qPrintable(messages.join(QLatin1Char('\n'))));
        return false;
    }
    record.path = projectFile;
    record.projectUuid = siteProject;
    record.revision = siteRevision;
    return VeskOperations::importProject(record) >= 0;
}

// Ten controllers on 127.0.0.2 and up, each on its own node port from firstPort, the first two
// asking for a password, speaking the program's salts and running the site's project. False when
// the simulation did not get ready.
bool startControllers(QProcess &sim, quint16 firstPort)
{
    const Vesk::LoginSalts salts = Vesk::LoginSalts::builtIn();
    QStringList arguments{QStringLiteral(SIM_CONTROLLER_SCRIPT), QStringLiteral("--salt-a"),
                          QString::fromLatin1(salts.saltA.toHex()), QStringLiteral("--salt-b"),
                          QString::fromLatin1(salts.saltB.toHex())};
    for (int n = 0; n < controllerCount; ++n) {
        const QString serial = controllerSerial(n);
        const int port = firstPort + n;
        QJsonArray pairs;
        for (const auto &pair : {qMakePair(QStringLiteral("type"), QStringLiteral("GVJ")),
                                 qMakePair(QStringLiteral("serial"), serial),
                                 qMakePair(QStringLiteral("port"), QString::number(port)),
                                 qMakePair(QStringLiteral("version"), QStringLiteral("2.7.7")),
                                 qMakePair(QStringLiteral("subnet"), QStringLiteral("8"))})
            pairs.append(QJsonArray{pair.first, pair.second});
        QJsonObject tcp{{QStringLiteral("port"), port}, {QStringLiteral("nodeType"), 4},
                        {QStringLiteral("serial"), serial},
                        {QStringLiteral("status"), QJsonObject{{QStringLiteral("uuid"), siteProject.toString()},
                                                               {QStringLiteral("projectRevision"), siteRevision}}}};
        if (n < 2) {
            tcp.insert(QStringLiteral("password"), QStringLiteral("site-pass"));
            tcp.insert(QStringLiteral("nonce"), 57);
        }
        const QJsonObject node{{QStringLiteral("address"), QStringLiteral("127.0.0.%1").arg(n + 2)},
                               {QStringLiteral("pairs"), pairs},
                               {QStringLiteral("tcp"), tcp}};
        arguments << QStringLiteral("--node") << QString::fromUtf8(QJsonDocument(node).toJson(QJsonDocument::Compact));
    }
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral("python3"), arguments);
    if (!sim.waitForStarted(10000))
        return false;
    QByteArray seen;
    QElapsedTimer waited;
    waited.start();
    while (!seen.contains("ready\n") && waited.elapsed() < 10000) {
        sim.waitForReadyRead(500);
        seen += sim.readAllStandardOutput();
    }
    return seen.contains("ready\n");
}

// Waits up to 20 s for the simulation to have printed count more lines starting with what.
bool waitForSimLines(QProcess &sim, QByteArray &seen, const QByteArray &what, int count)
{
    QElapsedTimer waited;
    waited.start();
    const int before = seen.count("\n" + what);
    while (seen.count("\n" + what) < before + count && waited.elapsed() < 20000) {
        sim.waitForReadyRead(200);
        seen += sim.readAllStandardOutput();
    }
    return seen.count("\n" + what) >= before + count;
}

// Seconds from the quit key to the end of the process, or a negative value when a step failed.
double quitOnce(const Scenario &scenario, const QString &location, quint16 port, const ProgramHome &home,
                QProcess *sim = nullptr)
{
    QByteArray simLines("\n");
    QProcess program;
    QProcessEnvironment environment = home.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    if (scenario.tessaron)
        program.start(QStringLiteral(TESSARON_PROGRAM), {location});
    else
        program.start(QStringLiteral(REFERENCE_PROGRAM), QStringList());
    if (!program.waitForStarted())
        return -1;
    if (scenario.site) {
        // Logged in as the first user, as the site's operator does.
        const QString login = waitForWindow(QStringLiteral("Login"));
        if (login.isEmpty()) {
            std::fprintf(stderr, "bench_exit: no login of %s\n", scenario.name);
            program.kill();
            program.waitForFinished();
            return -1;
        }
        runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), login});
        key(QStringLiteral("Down"));
        key(QStringLiteral("Return"));
    }
    const QString window = waitForWindow(scenario.tessaron ? QFileInfo(location).fileName() : QStringLiteral("Exit reference"));
    if (window.isEmpty()) {
        std::fprintf(stderr, "bench_exit: no window of %s\n", scenario.name);
        program.kill();
        program.waitForFinished();
        return -1;
    }
    QTcpSocket controller;
    if (scenario.controllers) {
        // Every controller connected: the simulation says so once per node.
        if (!waitForSimLines(*sim, simLines, "connected ", controllerCount)) {
            std::fprintf(stderr, "bench_exit: the controllers were not all connected:%s\n", simLines.constData());
            program.kill();
            program.waitForFinished();
            return -1;
        }
    }
    if (scenario.media) {
        // The library's analysis and thumbnails start once the Panorama view shows it.
        key(QStringLiteral("F2"));
        QThread::msleep(scenario.analysed ? 15000 : 300);
    }
    if (scenario.work) {
        for (const char *view : {"F2", "F3", "F4", "F1"}) {
            key(QLatin1String(view));
            QThread::msleep(700);
        }
        // A request answered on a connection the server keeps, as a controller's sync leaves it.
        controller.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (controller.waitForConnected(5000)) {
            controller.write("GET /sync_manifest HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
            controller.waitForBytesWritten(5000);
            controller.waitForReadyRead(5000);
        }
    }
    // Settled, and the window active as a click would leave it.
    QThread::msleep(1000);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    QElapsedTimer clock;
    clock.start();
    key(QStringLiteral("ctrl+q"));
    if (!program.waitForFinished(30000)) {
        std::fprintf(stderr, "bench_exit: %s did not quit\n", scenario.name);
        program.kill();
        program.waitForFinished();
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("STRELL_BENCH_INSIDE")) {
        qputenv("STRELL_BENCH_INSIDE", "1");
        QStringList arguments{QStringLiteral(WINDOW_MANAGER_SCRIPT), QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return QProcess::execute(QStringLiteral("bash"), arguments);
    }

    ProgramHome home;
    if (!home.prepare()) {
        std::fprintf(stderr, "bench_exit: no home folder\n");
        return 1;
    }
    home.enter();
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Velmora Ruvudeva"));
    app.setApplicationName(QStringLiteral("Tessaron"));
    int runs = 5;
    const QStringList arguments = app.arguments();
    const int runsAt = int(arguments.indexOf(QStringLiteral("--runs")));
    if (runsAt > 0 && runsAt + 1 < arguments.size())
        runs = std::max(1, arguments.at(runsAt + 1).toInt());

    const quint16 port = freeLoopbackPort();
    VeskPreferences::instance()->setValue(VeskPreferences::WebServerPort, int(port));
    // The simulated controllers answer on the loopback interface only.
    VersionedSettings::instance()->setValue(QLatin1String(NetworkSettings::admitLoopbackKey), true);
    VersionedSettings::instance()->sync();
    const QString location = writeLocationFile(home.filePath(QStringLiteral("walk.tsn")), nullptr, true);
    if (location.isEmpty()) {
        std::fprintf(stderr, "bench_exit: the location was not written\n");
        return 1;
    }

    const QString site = writeLocationFile(home.filePath(QStringLiteral("site.tsn")), shapeSite, true);
    if (site.isEmpty()) {
        std::fprintf(stderr, "bench_exit: the site was not written\n");
        return 1;
    }

    const QStringList clips = makeClips(home.filePath(QString()));
    if (clips.isEmpty())
        return 1;
    const QString mediaSite = writeLocationFile(
        home.filePath(QStringLiteral("media.tsn")),
        [&](int db) {
            shapeSite(db);
            qint32 position = -1;
            for (const QString &clip : clips) {
                VeskOperations::MediaClipUndoData record(qint32(Vesk::FixedObject::MediaLibraryRoot), position);
                VeskOperations::createMediaClip(clip, QString(), record);
                position = record.position + 1;
            }
        },
        true);
    if (mediaSite.isEmpty()) {
        std::fprintf(stderr, "bench_exit: the site with clips was not written\n");
        return 1;
    }

    const QString projectFile = writeSiteProject(home.filePath(QStringLiteral("project")));
    if (projectFile.isEmpty()) {
        std::fprintf(stderr, "bench_exit: the project file was not written\n");
        return 1;
    }
    bool imported = false;
    const QString controllerSite = writeLocationFile(
        home.filePath(QStringLiteral("controllers.tsn")),
        [&](int db) {
            shapeSite(db);
            imported = importSiteProject(projectFile, home.filePath(QStringLiteral("project-store")));
        },
        true);
    if (controllerSite.isEmpty() || !imported) {
        std::fprintf(stderr, "bench_exit: the site with controllers was not written\n");
        return 1;
    }

    const Scenario scenarios[] = {
        {"minimal Qt widgets program", false, false},
        {"tessaron, unchanged location", true, false},
        {"tessaron, after work", true, true},
        {"tessaron, site after work", true, true, true},
        {"tessaron, clips analysed", true, true, true, true, true},
        {"tessaron, clips being analysed", true, false, true, true, false},
        {"tessaron, ten controllers online", true, true, true, false, false, true},
    };
    // --only TEXT: the reference and the scenarios whose names hold the text.
    const int onlyAt = int(arguments.indexOf(QStringLiteral("--only")));
    const QString only = onlyAt > 0 ? arguments.value(onlyAt + 1) : QString();
    std::vector<double> medians;
    std::vector<const Scenario *> measured;
    for (const Scenario &scenario : scenarios) {
        if (scenario.tessaron && !QString::fromLatin1(scenario.name).contains(only))
            continue;
        measured.push_back(&scenario);
        std::vector<double> times;
        QProcess sim;
        if (scenario.controllers && !startControllers(sim, quint16(freeLoopbackPort()))) {
            std::fprintf(stderr, "bench_exit: the simulated controllers did not start\n");
            return 1;
        }
        for (int run = 0; run < runs; ++run) {
            // Nothing of the clips known yet: the library analyses and thumbnails them anew.
            if (scenario.media && !scenario.analysed)
                QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/locations"))
                    .removeRecursively();
            const QString &opened = scenario.controllers ? controllerSite
                                    : scenario.media                  ? mediaSite
                                    : scenario.site                   ? site
                                                                      : location;
            const double seconds = quitOnce(scenario, opened, port, home, &sim);
            if (seconds < 0) {
                std::fprintf(stderr, "bench_exit: %s: a run failed\n", scenario.name);
                return 1;
            }
            times.push_back(seconds);
        }
        if (sim.state() != QProcess::NotRunning) {
            sim.write("quit\n");
            sim.closeWriteChannel();
            if (!sim.waitForFinished(5000))
                sim.kill();
            sim.waitForFinished();
        }
        const BenchSupport::Range spread = BenchSupport::range(times);
        medians.push_back(spread.median);
        std::printf("%-32s median %.3f s (%.3f-%.3f s over %d runs)\n", scenario.name, spread.median, spread.low,
                    spread.high, runs);
    }
    for (size_t i = 1; i < medians.size(); ++i)
        std::printf("%-32s %.2fx the minimal Qt program, %.2fx the 0.5 s goal\n", measured[i]->name,
                    medians[i] / medians[0], medians[i] / 0.5);
    return 0;
}
