#pragma once

#include "platform/crashhandover.h"

#include <QString>

class QIODevice;

// What the reporter takes from the monitor, each path checked before use, since the command
// line and the hand-over file are outside input.
//
// The hand-over file is read only when it is a regular file (not a link) of this user, named
// "velmora_crash_" and six letters or digits, in this user's private dump folder (a folder of
// this user, not a link, open to nobody else); it is opened without following links. The dump
// it names is used only when it is "GUID.dmp" in that folder, a regular file of this user, and
// an ELF core file of this machine's kind whose process note (NT_PRPSINFO) names a process of
// this user, of one of the programs that hand their crashes over (by name) and, for a crash just
// handed over, the crashed process itself: its header, its program headers and that note lie
// whole inside the file. Whatever fails a check is neither read nor deleted.
namespace HandoverInput {

enum class Outcome {
    // Read; the file may be deleted.
    Read,
    // Passed the path checks but could not be read; the file may be deleted.
    Unreadable,
    // Failed a path check: not ours to read or delete.
    Refused,
};

Outcome readHandover(const QString &path, CrashHandover::HandoverFile &out, QString *error = nullptr);

// The dump path when it passes the checks, else empty (with the reason). processId is the crashed
// process, 0 when not known (a dump found at a later start).
QString checkedDumpPath(const QString &path, qint64 processId, QString *error = nullptr);

// Whether the device, open for reading, holds an ELF core of this machine's kind of a process of
// the user owner, of a program that hands its crashes over, and the process processId unless
// that is 0 (the checks above); false with the reason.
bool isCoreDump(QIODevice &device, uint owner, qint64 processId, QString *error = nullptr);

// A hand-over file larger than this is refused: it holds one path, a time and a few lines.
constexpr qint64 MaximumHandoverSize = 1 << 20;

} // namespace HandoverInput
