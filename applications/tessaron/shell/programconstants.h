#pragma once

#include <QString>

// Names the main program is known by to other processes.
namespace ProgramConstants {

// Held for the whole run, so that other programs can tell that the main program runs.
inline QString instanceMutexName()
{
    return QStringLiteral("velmora_tessaron-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}");
}

// The single-instance guard: a second start is refused while another process holds it.
inline QString singleInstanceKey()
{
    return QStringLiteral("TessaronAppSingleInstance-{4f399bd2-97c1-4944-8232-9ba21a2d22b3}");
}

// The name the crash client and the crash monitor meet under.
inline QString crashServiceName()
{
    return QStringLiteral("VelmoraTessaronCrashServices");
}

} // namespace ProgramConstants
