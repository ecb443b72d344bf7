#pragma once

#include <QString>

// The identity and storage settings a database is created with.
struct DatabaseInfo
{
    // An auto-save delay (or maximum) meaning never.
    static constexpr qint32 Never = 0x7fffffff;

    QString applicationName;
    bool singleStreamFile = false;
    bool binary = true;
    QString binarySuffix;
    QString textSuffix;
    QString indexFileName;
    quint16 formatVersion = 0;
    qint32 autoSaveDelay = Never;
    qint32 maximumAutoSaveDelay = Never;

    // The records of the show location and of imported projects, with the product's names
    // and the current format version.
    static DatabaseInfo forShowProject(int delay, int maximumDelay);
    static DatabaseInfo forAuthoringProject(int delay, int maximumDelay);
};
