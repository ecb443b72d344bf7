/*
 * Holds the salt pair shared by the whole process behind a mutex and reads replacements from the
 * settings. fromSettings() only returns a pair; it takes effect once passed to setCurrent().
 */
#include "model/loginsalts.h"

#include "settings/versionedsettings.h"

#include <mutex>

namespace Vesk {

namespace {

std::mutex currentMutex;
LoginSalts installed = LoginSalts::builtIn();

QByteArray saltFromSetting(VersionedSettings &settings, const QString &key, const QByteArray &fallback)
{
    const QByteArray text = settings.value(key).toString().toLatin1();
    const QByteArray salt = QByteArray::fromHex(text);
    // fromHex() skips characters that are not hexadecimal, so the bytes are turned back into text
    // and compared: 30 characters must give 15 bytes that spell the same text, in either letter
    // case.
    const bool wellFormed = text.size() == 2 * LoginSalts::Size && salt.size() == LoginSalts::Size
        && salt.toHex() == text.toLower();
    return wellFormed ? salt : fallback;
}

} // namespace

LoginSalts LoginSalts::builtIn()
{
    return {QByteArrayLiteral("Velmora/salt/A1"), QByteArrayLiteral("Velmora/salt/B1")};
}

LoginSalts LoginSalts::fromSettings(VersionedSettings &settings)
{
    const LoginSalts fallback = builtIn();
    // Each salt falls back on its own, so a pair can mix a configured and a built-in one.
    return {saltFromSetting(settings, saltAKey(), fallback.saltA),
            saltFromSetting(settings, saltBKey(), fallback.saltB)};
}

LoginSalts LoginSalts::current()
{
    std::lock_guard<std::mutex> lock(currentMutex);
    return installed;
}

void LoginSalts::setCurrent(const LoginSalts &salts)
{
    std::lock_guard<std::mutex> lock(currentMutex);
    installed = salts;
}

} // namespace Vesk
