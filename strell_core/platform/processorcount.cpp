/*
 * Works out how many processors the caller can really use, as the smaller of its affinity mask and
 * the CPU quotas of its control groups. /proc/self/cgroup tells which group the process is in and
 * /proc/self/mountinfo where that hierarchy is mounted; together they give the folder from which a
 * walk climbs to the mount's root. In the limit functions 0 stands for no known limit, so
 * unreadable or malformed input drops out instead of lowering the result.
 */
#include "platform/processorcount.h"

#include <QDir>
#include <QFile>
#include <QList>

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <vector>

namespace Platform {

namespace {

// Far more than any of these small files holds.
constexpr qint64 MaxFileSize = 1 << 20;

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(MaxFileSize);
}

// Rounds up: a quota of 150000 over a period of 100000 is 1.5 and gives 2, and 10000 over 100000
// gives 1. A v1 quota of -1 means no limit and gives 0. The upper bound is tested as a double,
// because converting a larger value to int would be undefined.
int wholeProcessors(qint64 quota, qint64 period)
{
    if (quota <= 0 || period <= 0)
        return 0;
    const double processors = std::ceil(double(quota) / double(period));
    return processors >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                 : std::max(1, int(processors));
}

int limitOfGroup(const QString &folder)
{
    // Where cpu.max has content it decides alone, even when it says "max"; the v1 pair is read
    // only without it.
    const QByteArray max = readSmallFile(folder + QStringLiteral("/cpu.max"));
    if (!max.isEmpty())
        return processorsOfCpuMax(max);
    bool quotaRead = false;
    bool periodRead = false;
    const qint64 quota = readSmallFile(folder + QStringLiteral("/cpu.cfs_quota_us")).trimmed().toLongLong(&quotaRead);
    const qint64 period = readSmallFile(folder + QStringLiteral("/cpu.cfs_period_us")).trimmed().toLongLong(&periodRead);
    return quotaRead && periodRead ? wholeProcessors(quota, period) : 0;
}

// A mounted cgroup hierarchy: where it is mounted, the group that mount shows as its root, and
// the group this process is in.
struct Hierarchy
{
    QString mountPoint;
    QByteArray mountedGroup;
    QByteArray ownGroup;
};

// mountinfo writes a blank, tab, newline or backslash of a path as "\ooo".
QString unescapeMountField(const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        bool ok = false;
        // For example "\040" becomes a blank and i skips its three digits. This test still admits
        // a sequence cut to two digits at the end of the field; the length test below keeps that
        // as plain text.
        const int code = field.at(i) == '\\' && i + 3 < field.size() + 1 ? field.mid(i + 1, 3).toInt(&ok, 8) : 0;
        if (ok && field.mid(i + 1, 3).size() == 3) {
            out.append(char(code));
            i += 3;
        } else {
            out.append(field.at(i));
        }
    }
    return QFile::decodeName(out);
}

// The cgroup v2 hierarchy, and the v1 one holding the cpu controller, where mounted.
std::vector<Hierarchy> hierarchies()
{
    QByteArray ownV2;
    QByteArray ownCpuV1;
    bool hasV2 = false;
    bool hasCpuV1 = false;
    // Lines look like "0::/user.slice" for v2 and "4:cpu,cpuacct:/group" for v1. Only the first
    // two colons separate, so a colon within the group's path survives.
    const QList<QByteArray> groups = readSmallFile(QStringLiteral("/proc/self/cgroup")).split('\n');
    for (const QByteArray &line : groups) {
        const int first = line.indexOf(':');
        const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
        if (second < 0)
            continue;
        const QByteArray controllers = line.mid(first + 1, second - first - 1);
        const QByteArray group = line.mid(second + 1);
        if (controllers.isEmpty() && line.left(first) == "0") {
            ownV2 = group;
            hasV2 = true;
        } else if (controllers.split(',').contains("cpu")) {
            ownCpuV1 = group;
            hasCpuV1 = true;
        }
    }

    std::vector<Hierarchy> found;
    const QList<QByteArray> mounts = readSmallFile(QStringLiteral("/proc/self/mountinfo")).split('\n');
    for (const QByteArray &line : mounts) {
        // A varying number of optional fields precedes the " - ", so type and options are counted
        // from there, but root and mount point from the start.
        const int separator = line.indexOf(" - ");
        if (separator < 0)
            continue;
        const QList<QByteArray> fields = line.left(separator).split(' ');
        const QList<QByteArray> after = line.mid(separator + 3).split(' ');
        if (fields.size() < 5 || after.size() < 3)
            continue;
        const QByteArray &type = after.at(0);
        if (type == "cgroup2" && hasV2) {
            found.push_back({unescapeMountField(fields.at(4)), fields.at(3), ownV2});
            hasV2 = false;
        } else if (type == "cgroup" && hasCpuV1 && after.at(2).split(',').contains("cpu")) {
            found.push_back({unescapeMountField(fields.at(4)), fields.at(3), ownCpuV1});
            hasCpuV1 = false;
        }
    }
    return found;
}

int limitOfHierarchy(const Hierarchy &hierarchy)
{
    // Inside a container the mount shows a group below the hierarchy's root as its own root.
    QByteArray relative = hierarchy.ownGroup;
    // With the mount showing /box and the process in /box/job, /job remains to be looked up below
    // the mount point.
    if (hierarchy.mountedGroup != "/" && relative.startsWith(hierarchy.mountedGroup))
        relative = relative.mid(hierarchy.mountedGroup.size());
    if (relative.contains("/.."))
        return 0;
    return cgroupProcessorLimit(hierarchy.mountPoint,
                                hierarchy.mountPoint + QLatin1Char('/') + QFile::decodeName(relative));
}

} // namespace

int processorsOfCpuMax(const QByteArray &text)
{
    const QList<QByteArray> parts = text.simplified().split(' ');
    if (parts.size() != 2 || parts.at(0) == "max")
        return 0;
    bool quotaRead = false;
    bool periodRead = false;
    const qint64 quota = parts.at(0).toLongLong(&quotaRead);
    const qint64 period = parts.at(1).toLongLong(&periodRead);
    return quotaRead && periodRead ? wholeProcessors(quota, period) : 0;
}

// Climbs from folder to root and keeps the smallest limit met: 4 on a group and 2 on its parent
// give 2. A group without a readable limit does not stop the climb.
int cgroupProcessorLimit(const QString &root, const QString &folder)
{
    const QString top = QDir::cleanPath(root);
    QString group = QDir::cleanPath(folder);
    // The added slash keeps a sibling such as /sys/fs/cgroup2 from passing as a folder below
    // /sys/fs/cgroup.
    if (group != top && !group.startsWith(top + QLatin1Char('/')) && top != QLatin1String("/"))
        return 0;
    int limit = 0;
    while (true) {
        const int own = limitOfGroup(group);
        if (own > 0)
            limit = limit > 0 ? std::min(limit, own) : own;
        const int slash = group.lastIndexOf(QLatin1Char('/'));
        if (group == top || slash < 0 || group.size() <= top.size())
            break;
        group = slash == 0 ? QStringLiteral("/") : group.left(slash);
    }
    return limit;
}

int affinityProcessors()
{
    // A machine of more processors than the default set holds needs a larger set.
    for (int size = CPU_SETSIZE; size <= (1 << 20); size *= 2) {
        cpu_set_t *set = CPU_ALLOC(size);
        if (!set)
            return 0;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const int result = sched_getaffinity(0, bytes, set);
        // errno is looked at before CPU_FREE, which might change it. EINVAL here means the
        // kernel's mask is larger than this set, so the next round doubles it; another failure
        // ends with 0.
        const bool tooSmall = result != 0 && errno == EINVAL;
        const int count = result == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (!tooSmall)
            return count;
    }
    return 0;
}

int usableProcessors()
{
    int processors = affinityProcessors();
    // sysconf may itself fail with -1, which max turns into 1.
    if (processors <= 0)
        processors = int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    for (const Hierarchy &hierarchy : hierarchies()) {
        const int limit = limitOfHierarchy(hierarchy);
        if (limit > 0)
            processors = std::min(processors, limit);
    }
    return std::max(1, processors);
}

} // namespace Platform
