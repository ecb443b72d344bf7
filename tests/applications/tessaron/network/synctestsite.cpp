/*
 * Builds the setting the sync tests share: a project file with a controller for each unit, the
 * loaded project store, simulated units that answer for those controllers, and a node controller
 * logged in to them. A unit's place in the list decides its object id, number, port and default
 * address, so the functions need the same list in the same order. Kind 4 and the serial identify a
 * unit and have to agree between project, simulation and node keys. Functions with an error
 * argument fill it when they return false.
 */
#include "synctestsite.h"

#include "draftelprojectfiles.h"
#include "lx_objects/composition.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/projectreplication.h"
#include "model/draftelprojectstore.h"
#include "model/loginsalts.h"
#include "model/mediaclip.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "nodecontrollertesting.h"
#include "shellwidgets/veskpreferences.h"
#include "sync/controllersyncmanager.h"

#include "freeport.h"
#include "model/concatenatingmessagehandler.h"

#include "archive/objectaccess.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace SyncTestSite {

QString secondReplicationName()
{
    return QStringLiteral("East wing");
}

QSize compositionSize()
{
    return QSize(160, 120);
}

QString writeProject(const QTemporaryDir &dir, const QUuid &project, quint32 revision, const QList<Unit> &units,
                     const QStringList &names, bool compositions, const QList<QSize> &targetSizes)
{
    const QString projectFile = dir.filePath(QStringLiteral("site.wq2"));
    const bool written = DraftelProjectFiles::writeProjectWith(
        projectFile, dir.filePath(QStringLiteral("scratch")), project, qint32(revision),
        [&](int db) {
            Archive::EditTransaction transaction(db);
            auto *features = new GuiFeatures;
            features->setFeature(37, 0);
            Archive::ObjectId featuresId = 2;
            Archive::addObject(DraftelArray::Misc, featuresId, Archive::ObjectPtr<>(features), db);
            for (int n = 0; n < units.size(); ++n) {
                auto *controller = new Controller;
                controller->setKind(4);
                // Ids count from 0 and numbers from 1: the unit at index 0 becomes object 0 with
                // number 1.
                controller->setNumber(quint16(n + 1));
                // value() gives an empty name when names is shorter than units, where at() would
                // be out of range.
                controller->setName(names.value(n));
                controller->setReplication(0, {units.at(n).serial, 0});
                if (!units.at(n).secondSerial.isEmpty())
                    controller->setReplication(1, {units.at(n).secondSerial, 0});
                Archive::ObjectId id = Archive::ObjectId(n);
                Archive::addObject(DraftelArray::Controller, id, Archive::ObjectPtr<>(controller), db);
                if (!compositions)
                    continue;
                auto *composition = new Composition;
                composition->compositionValue = quint32(n);
                // With one size given for two units, composition 1 falls back to 160 by 120.
                composition->contentTargets[0].size = targetSizes.value(n, compositionSize());
                Archive::ObjectId compositionId = Archive::ObjectId(n);
                Archive::addObject(DraftelArray::Composition, compositionId, Archive::ObjectPtr<>(composition), db);
            }
            // Written whether or not a unit has a second serial. Its id 1 matches the slot used
            // for secondSerial above.
            auto *replication = new ProjectReplication;
            replication->name = secondReplicationName();
            Archive::ObjectId replicationId = 1;
            Archive::addObject(ProjectReplication::ArrayId, replicationId, Archive::ObjectPtr<>(replication), db);
            transaction.commit();
        },
        // Compositions are written in the current form only.
        compositions ? DraftelProjectFiles::CurrentVersion : DraftelProjectFiles::OldVersion);
    return written ? projectFile : QString();
}

bool loadProject(const QTemporaryDir &dir, const QUuid &project, quint32 revision, const QList<Unit> &units,
                 const QStringList &names, QString *error)
{
    DraftelProjectStoreHolder *store = DraftelProjectStore::instance();
    ConcatenatingMessageHandler messages;
    // The new store is set as pending before replaceEntry() is called, and has to be in place
    // before the project is loaded into it.
    store->setPending(std::make_unique<DraftelProjectStore>(dir.filePath(QStringLiteral("sync"))));
    if (!store->replaceEntry(nullptr, messages)) {
        *error = QStringLiteral("no project store");
        return false;
    }
    const QString projectFile = writeProject(dir, project, revision, units, names);
    if (projectFile.isEmpty()) {
        *error = QStringLiteral("project not written");
        return false;
    }
    // A message of any kind counts as failure, even when the load itself returns a positive
    // number.
    if (store->loadProject(projectFile, nullptr, messages) <= 0 || !messages.isEmpty()) {
        *error = QStringLiteral("project not loaded: ") + messages.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

bool playUnits(SimulatedController &sim, const QUuid &project, const QList<Unit> &units, int firstPort,
               const QString &password, uint32_t nonce, const Vesk::LoginSalts &salts, QString *error,
               const QStringList &arguments)
{
    QList<SimulatedController::Node> played;
    for (int n = 0; n < units.size(); ++n) {
        const Unit &unit = units.at(n);
        // With firstPort 9000 the unit at index 1 gets port 9001 and, without an address of its
        // own, 127.0.0.3. The discovery reply and the listener must name the same port, or the
        // unit is found but cannot be reached.
        const int nodePort = firstPort + n;
        const SimulatedController::Pairs pairs{{"type", "GVJ"},     {"serial", unit.serial},
                                               {"port", QString::number(nodePort)},
                                               {"version", "2.7.7"}, {"subnet", "8"}};
        // QJsonValue has no constructor for unsigned 32-bit numbers; qint64 holds the full range
        // without a sign change.
        const QJsonObject status{{"uuid", project.toString()}, {"projectRevision", qint64(unit.runningRevision)}};
        QDir().mkpath(unit.syncFolder);
        const QString address = unit.address.isEmpty() ? QStringLiteral("127.0.0.%1").arg(n + 2) : unit.address;
        played.append({address, pairs,
                       QJsonObject{{"port", nodePort}, {"nodeType", 4}, {"serial", unit.serial},
                                   {"password", password}, {"nonce", qint64(nonce)}, {"status", status},
                                   {"syncFolder", unit.syncFolder}}});
    }
    return sim.start(played, error, SimulatedController::saltArguments(salts) + arguments);
}

bool waitForUnits(NodeController &nodes, const QUuid &project, const QList<Unit> &units, uint32_t nonce,
                  QString *error)
{
    for (const Unit &unit : units) {
        const NodeKey key(4, unit.serial);
        // The waits run in this order and stop at the first that fails, so the nonce and the
        // status are looked up only once the key is known. One unit can take up to 35 seconds in
        // all, and qWaitFor() keeps the event loop going so that the node controller can make
        // progress.
        const bool ready = QTest::qWaitFor([&] { return nodes.nodeKeys().contains(key); }, 15000)
            && QTest::qWaitFor([&] { return NodeControllerTestAccess::authNonce(nodes, key) == nonce; }, 15000)
            && QTest::qWaitFor([&] { return nodes.nodeInfo(key).status.projectUuid == project; }, 5000);
        if (!ready) {
            *error = QStringLiteral("unit %1 not found").arg(unit.serial);
            return false;
        }
    }
    return true;
}

bool startUnits(SimulatedController &sim, std::unique_ptr<NodeController> &nodes, const QUuid &project,
                const QList<Unit> &units, int firstPort, const QString &password, uint32_t nonce,
                QString *error)
{
    // The units are up before the node controller starts, so they are there to answer its search.
    if (!playUnits(sim, project, units, firstPort, password, nonce, Vesk::LoginSalts::current(), error))
        return false;
    nodes = std::make_unique<NodeController>(nullptr, std::make_unique<NodeTesting::ManualClock>(100000));
    NodeTesting::useLoopbackOnly(*nodes);
    nodes->start();
    if (!waitForUnits(*nodes, project, units, nonce, error))
        return false;
    // Logging in comes after the wait for all units, since a login answers the nonce which that
    // wait has seen arrive.
    for (const Unit &unit : units) {
        const NodeKey key(4, unit.serial);
        if (!nodes->login(key, password) || !nodes->isAuthenticated(key)) {
            *error = QStringLiteral("unit %1 not logged in").arg(unit.serial);
            return false;
        }
    }
    return true;
}

QString syncTrouble(const SimulatedController &sim, int firstLine, const ControllerSyncManager &manager,
                   const QStringList &mayFail)
{
    const QStringList lines = sim.lines().mid(firstLine);
    for (const QString &line : lines) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() >= 3 && words.at(0) == QLatin1String("synced") && words.at(2) == QLatin1String("failed")
            && !mayFail.contains(words.at(1)))
            return QStringLiteral("a unit failed its sync: ") + line;
    }
    // Both lists are empty after a run that went well too, so a caller has to check its own goal
    // first; the number synced helps to tell the cases apart.
    if (manager.queue().isEmpty() && manager.inProgress().isEmpty())
        return QStringLiteral("no unit runs a sync any more (%1 synced); the simulation printed:\n")
                   .arg(manager.synced().size())
            + lines.join(QLatin1Char('\n'));
    return QString();
}

quint16 serveOnFreePort()
{
    const quint16 port = freeLoopbackPort();
    if (port == 0)
        return 0;
    VeskPreferences *preferences = VeskPreferences::instance();
    preferences->setValue(VeskPreferences::WebServerPort, int(port));
    preferences->setValue(VeskPreferences::WebServerAddress, QString());
    preferences->setValue(VeskPreferences::SyncAtTime, false);
    preferences->setValue(VeskPreferences::SyncAtSend, false);
    return port;
}

qint32 clipOfFile(const QString &path)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    Archive::ObjectIterator clips = Archive::objectIterator(Vesk::ShowArray::MediaClip, 0);
    while (store && clips.next()) {
        const Archive::ObjectPtr<MediaClip> clip = clips.current();
        // The clip holds a resource UUID, and the manager turns it into a file name. QFileInfo
        // compares the files meant and not the text, so another spelling of the same path still
        // matches; the first match wins.
        if (QFileInfo(store->fileName(clip->resourceUuid())) == QFileInfo(path))
            return qint32(clip->objectId());
    }
    return -1;
}

} // namespace SyncTestSite
