#pragma once

#include "network/nodecontroller.h"
#include "simulatedcontroller.h"

#include <QSize>
#include <QStringList>
#include <QUuid>

#include <memory>

class ControllerSyncManager;
class QTemporaryDir;

namespace Vesk {
struct LoginSalts;
}

// The site of the sync tests: an imported project of GVJ controllers (kind 4, one replication
// each) in the open location, and the simulated units that play them on 127.0.0.2 and up.
namespace SyncTestSite {

struct Unit
{
    QString serial;
    quint32 runningRevision = 0; // the revision the unit reports it runs
    QString syncFolder;
    QString secondSerial;        // a second replication's serial, or none
    QString address = {};        // where it is played; empty: 127.0.0.2 and up by its place
};

// The name of replication 1 in a project written by loadProject.
QString secondReplicationName();

// Writes the project file (controller n: serial, number n + 1 and name names[n] when given)
// under dir; its path, or empty when it could not be written. With compositions, composition n
// plays on controller n through its primary target of compositionSize().
// targetSizes[n], when given, replaces compositionSize() for composition n.
QString writeProject(const QTemporaryDir &dir, const QUuid &project, quint32 revision, const QList<Unit> &units,
                     const QStringList &names, bool compositions = false, const QList<QSize> &targetSizes = {});
QSize compositionSize();

// Writes the project and loads it into a fresh project store under dir. Needs an open location
// holding the project.
bool loadProject(const QTemporaryDir &dir, const QUuid &project, quint32 revision, const QList<Unit> &units,
                 const QStringList &names, QString *error);

// Plays the units (node port firstPort + n, each asking for password with nonce), checking
// logins against the salts given; further arguments go to the simulation as they are.
bool playUnits(SimulatedController &sim, const QUuid &project, const QList<Unit> &units, int firstPort,
               const QString &password, uint32_t nonce, const Vesk::LoginSalts &salts, QString *error,
               const QStringList &arguments = {});

// Waits until nodes has found each unit, its challenge and its project. False (error saying
// which) when one stays missing.
bool waitForUnits(NodeController &nodes, const QUuid &project, const QList<Unit> &units, uint32_t nonce,
                  QString *error);

// Starts the units with the current salts and a node controller on the loopback interface that
// found and logged in to every unit.
bool startUnits(SimulatedController &sim, std::unique_ptr<NodeController> &nodes, const QUuid &project,
                const QList<Unit> &units, int firstPort, const QString &password, uint32_t nonce,
                QString *error);

// Why the run a test waits on cannot get where the test hopes, for FAILFAST_VERIFY: a unit
// reported a failed sync (with what it got, a malformed reply say) and its address is not in
// mayFail, or no unit runs a sync any more. Empty while the run may still get there. Lines the
// simulation printed before firstLine are not looked at.
QString syncTrouble(const SimulatedController &sim, int firstLine, const ControllerSyncManager &manager,
                    const QStringList &mayFail = {});

// Points the sync server's preferences at a free loopback port, on every address, with
// activation left to the test; the port, or 0 when none was free.
quint16 serveOnFreePort();

// The id of the location's media clip imported from the file, or -1.
qint32 clipOfFile(const QString &path);

} // namespace SyncTestSite
