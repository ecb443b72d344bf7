#include "platform/crashclient.h"

#include <QDir>
#include <QFileInfo>

namespace Platform {

void locateCrashMonitor(const QString &argv0, CrashClientSettings &settings)
{
    const QFileInfo program(argv0);
    settings.monitorFolder = program.absolutePath();
    settings.monitorExecutable = QStringLiteral("velmora_monitor");
}

CrashClient::CrashClient(const CrashClientSettings &settings) : m_settings(settings) {}

CrashClient::~CrashClient() = default;

} // namespace Platform
