#pragma once

#include "values/gradient.h"

#include <QByteArray>
#include <QString>

#include <set>
#include <vector>

class InStream;
class OutStream;

// A navigation button of a page template.
struct NavigationButtonData
{
    static constexpr quint32 TypeCode = 272;
    static quint32 typeId() { return TypeCode; }

    qint32 kind = 0; // stored as one byte
    quint32 value = 0;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A page of the template for new interfaces, kept by the interface manager's view state.
struct NewInterfacePageData
{
    static constexpr quint32 TypeCode = 271;
    static quint32 typeId() { return TypeCode; }

    QString name;
    quint32 setting1 = 0xFFFFFFFF;
    QByteArray data1;
    quint32 setting2 = 0xFFFFFFFF;
    bool flag1 = false;
    QString text1;
    Gradient backgroundGradient;
    quint32 setting3 = 0xFFFFFFFF;
    qint32 setting4 = 2; // stored as one byte
    QByteArray data2;
    QString text2;
    qint32 setting5 = 0; // stored as one byte
    qint32 setting6 = 0; // stored as one byte
    qint32 setting7 = 0;
    quint32 setting8 = 0xFFFFFFFF;
    std::set<quint32> controlIds;
    std::vector<NavigationButtonData> navigation;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The template for new interfaces: a name, an orientation, texts, one page to start with and
// page switcher ids.
struct NewInterfaceData
{
    static constexpr quint32 TypeCode = 296;
    static quint32 typeId() { return TypeCode; }

    NewInterfaceData() : pages(1) {}

    QString name;
    qint32 orientation = 1; // stored as one byte
    QString text1;
    QString text2;
    QString text3;
    std::vector<NewInterfacePageData> pages;
    std::set<quint32> switcherIds;

    void load(InStream &in);
    void save(OutStream &out) const;
};
