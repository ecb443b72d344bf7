/*
 * Supplies the build stamp and the pair of functions that write and read it as a version header
 * block.
 */
#include "streams/productconstants.h"

#include <QDataStream>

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

QDataStream &readVersionHeader(QDataStream &in, VersionStamp &stamp)
{
    QByteArray version;
    in >> stamp.flag >> version;
    stamp.version = SoftwareVersion::fromByteArray(version);
    // A zero flag ends the stamp here, so stamp.buildNumber keeps whatever the caller had in it.
    if (stamp.flag != 0)
        in >> stamp.buildNumber;
    return in;
}
