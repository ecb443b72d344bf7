/*
 * Maps a window's position, size and maximised flag to three settings keys under a common prefix.
 * Reading and writing both build that prefix with windowGeometryKey, so they meet at the same
 * keys.
 */
#include "settings/storedwindowgeometry.h"

#include "settings/versionedsettings.h"

namespace {

template <typename T>
T storedValue(VersionedSettings &settings, const QString &key, const T &fallback)
{
    // Read without a default, so that an invalid result can be told from a stored one. canConvert
    // judges by the type, not by whether the numbers make sense.
    const QVariant value = settings.value(key);
    return value.isValid() && value.canConvert<T>() ? value.value<T>() : fallback;
}

} // namespace

QString windowGeometryKey(const QString &name)
{
    // "Main" gives "Geometry/Main/"; an empty name gives "Geometry/", without a doubled slash.
    return name.isEmpty() ? QStringLiteral("Geometry/") : QStringLiteral("Geometry/") + name + QLatin1Char('/');
}

StoredWindowGeometry readWindowGeometry(VersionedSettings &settings, const QString &name, const QRect &fallback)
{
    const QString key = windowGeometryKey(name);
    StoredWindowGeometry geometry;
    geometry.position = storedValue(settings, key + QStringLiteral("Position"), fallback.topLeft());
    geometry.size = storedValue(settings, key + QStringLiteral("Size"), fallback.size());
    geometry.maximised = settings.value(key + QStringLiteral("Maximised"), false).toBool();
    return geometry;
}

void writeWindowGeometry(VersionedSettings &settings, const QString &name, const StoredWindowGeometry &geometry)
{
    const QString key = windowGeometryKey(name);
    settings.setValue(key + QStringLiteral("Position"), geometry.position);
    settings.setValue(key + QStringLiteral("Size"), geometry.size);
    settings.setValue(key + QStringLiteral("Maximised"), geometry.maximised);
}
