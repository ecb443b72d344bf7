#pragma once

#include <QByteArray>
#include <QString>

namespace Platform {

// The processors the calling thread may keep busy: those its affinity mask allows, no more than
// the CPU limit of its control group and the groups above it, at least 1. A pinned process
// (taskset), a CPU-limited container or a VM gets fewer than the machine has, which
// QThread::idealThreadCount and std::thread::hardware_concurrency count all the same. Every
// count of workers or threads that should follow the processors asks this. Read anew at each
// call (a few small files), so a changed mask or limit is followed.
int usableProcessors();

// The processors in the calling thread's affinity mask; 0 when it cannot be read.
int affinityProcessors();

// Whole processors (rounded up) that the tightest CPU limit of the control group at folder and
// of its parents up to and including root allows: cgroup v2 "cpu.max", or v1 "cpu.cfs_quota_us"
// over "cpu.cfs_period_us". 0 when none of them has a limit.
int cgroupProcessorLimit(const QString &root, const QString &folder);

// The whole processors (rounded up) that a cgroup v2 "cpu.max" text allows ("<quota> <period>");
// 0 for "max", and for a text that is none of these.
int processorsOfCpuMax(const QByteArray &text);

} // namespace Platform
