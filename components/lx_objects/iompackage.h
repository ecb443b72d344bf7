#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <array>
#include <set>
#include <vector>

class InStream;
class OutStream;

// A contributor to an IO-module package.
struct IoMContributor
{
    static constexpr quint32 TypeCode = 282;
    static quint32 typeId() { return TypeCode; }

    QString text1;
    QString text2;
    QUrl url; // stored fully encoded

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The description of an IO-module package; carried unchanged.
struct IoMPackage
{
    static constexpr quint32 TypeCode = 283;
    static quint32 typeId() { return TypeCode; }

    using Version = std::array<quint8, 4>; // major, minor, patch, stage

    QUuid uuid;
    Version version{};
    Version version2{};
    quint16 number = 0;
    QString text1;
    QString text2;
    IoMContributor author;
    std::vector<IoMContributor> contributors;
    QString text3;
    QString text4;
    QString text5;
    std::set<QString> tags;

    void load(InStream &in);
    void save(OutStream &out) const;
};
