#pragma once

// What the benches that compare runs share: pinning to chosen cores, the median and range of a
// figure over rounds, and the load average printed beside the figures.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sched.h>

#include <algorithm>
#include <vector>

namespace BenchSupport {

struct Range
{
    double median = 0;
    double low = 0;
    double high = 0;
};

inline Range range(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

// "1-minute 5-minute 15-minute".
inline QByteArray loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    return file.readLine().split(' ').mid(0, 3).join(' ');
}

inline double oneMinuteLoad()
{
    return loadAverage().split(' ').value(0).toDouble();
}

// Pins the process, and the programs it starts later, to the cores given as "FIRST-LAST" or one
// number, or without them to the last `count` cores it may run on. Returns the cores as
// "FIRST-LAST", empty when none of them can be had.
inline QString pinToCores(const QString &given, int count)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return QString();
    std::vector<int> cores;
    if (!given.isEmpty()) {
        const QStringList ends = given.split(QLatin1Char('-'));
        const int first = ends.value(0).toInt();
        const int last = ends.value(ends.size() - 1).toInt();
        for (int core = first; core <= last; ++core) {
            if (core >= 0 && core < CPU_SETSIZE && CPU_ISSET(core, &allowed))
                cores.push_back(core);
        }
    } else {
        for (int core = CPU_SETSIZE - 1; core >= 0 && int(cores.size()) < count; --core) {
            if (CPU_ISSET(core, &allowed))
                cores.insert(cores.begin(), core);
        }
    }
    if (cores.empty())
        return QString();
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int core : cores)
        CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0)
        return QString();
    return cores.size() == 1 ? QString::number(cores.front())
                             : QString::number(cores.front()) + QLatin1Char('-') + QString::number(cores.back());
}

} // namespace BenchSupport
