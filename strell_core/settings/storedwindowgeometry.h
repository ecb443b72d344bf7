#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class VersionedSettings;

// Windows remember where they were under "Geometry/<name>/": "Position", "Size" and
// "Maximised". This reads and writes those values; placing the window on a screen is the
// caller's part.

QString windowGeometryKey(const QString &name);

struct StoredWindowGeometry
{
    QPoint position;
    QSize size;
    bool maximised = false;
};

// The settings file is plain text that anyone may edit: a stored position or size of the wrong
// type gives the fallback's, not a default-constructed point or size. Values of the right type
// come back as stored, however odd.
StoredWindowGeometry readWindowGeometry(VersionedSettings &settings, const QString &name, const QRect &fallback);
void writeWindowGeometry(VersionedSettings &settings, const QString &name, const StoredWindowGeometry &geometry);
