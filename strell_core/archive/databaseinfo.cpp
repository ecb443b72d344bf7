/*
 * Builds the settings for two kinds of project database through one shared helper, so that they
 * differ only in application name and index file name, with the caller's delays passed through
 * unchanged.
 */
#include "archive/databaseinfo.h"

#include "streams/productconstants.h"

namespace {
DatabaseInfo databaseInfo(const QString &applicationName, const QString &indexFile, int delay, int maximumDelay)
{
    DatabaseInfo info;
    info.applicationName = applicationName;
    // False selects the folder form, the one in which the index file named below is written.
    info.singleStreamFile = false;
    info.binary = true;
    info.binarySuffix = Product::binaryStreamSuffix();
    info.textSuffix = Product::textStreamSuffix();
    info.indexFileName = indexFile;
    info.formatVersion = Archive::currentFormatVersion;
    info.autoSaveDelay = delay;
    info.maximumAutoSaveDelay = maximumDelay;
    return info;
}
} // namespace

DatabaseInfo DatabaseInfo::forShowProject(int delay, int maximumDelay)
{
    return databaseInfo(QStringLiteral("Vesk"), Product::showProjectIndexFile(), delay, maximumDelay);
}

DatabaseInfo DatabaseInfo::forAuthoringProject(int delay, int maximumDelay)
{
    return databaseInfo(QStringLiteral("Orvik"), Product::authoringProjectIndexFile(), delay, maximumDelay);
}
