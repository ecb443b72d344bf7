#include "streams/productconstants.h"

#include "archive/databaseinfo.h"

#include <QDataStream>

namespace {
DatabaseInfo databaseInfo(const QString &applicationName, const QString &indexFile, int delay, int maximumDelay)
{
    DatabaseInfo info;
    info.applicationName = applicationName;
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

QString buildDate()
{
    return QStringLiteral("Jun 15 2020");
}

QString buildTime()
{
    return QStringLiteral("13:20:09");
}

QString buildNumber()
{
    return QStringLiteral("25640");
}

void writeVersionHeader(QByteArray &header)
{
    header.clear();
    QDataStream out(&header, QIODevice::WriteOnly);
    out << qint32(1) << Product::softwareVersion().toByteArray() << buildNumber();
}

const QColor colourBlack(0, 0, 0);
const QColor colourAccent(0, 128, 255);
const QColor colourAccentDark(44, 104, 153);
const QColor colourAccentMid(48, 127, 191);
const QColor colourAccentPale(192, 227, 255);
const QColor colourText(77, 77, 77);
const QColor colourGrey(153, 153, 153);
const QColor colourSilver(192, 192, 192);
const QColor colourLightGrey(230, 230, 230);
const QColor colourPanel(242, 242, 242);
const QColor colourNearWhite(253, 253, 253);

QFont fontApplication;
QFont fontSmall;
QFont fontLarge;
