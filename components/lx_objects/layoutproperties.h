#pragma once

#include <QSize>
#include <QString>
#include <QUuid>

class InStream;
class OutStream;

// The canvas settings of a layout (and of the project's own layout view).
struct LayoutProperties
{
    static constexpr quint32 TypeCode = 169;

    QSize size = QSize(800, 600);
    quint32 valueA = quint32(-1);
    QUuid resourceUuid;
    QString resourceName;
    quint8 valueB = 0;
    bool flag = true;
    quint32 colour = 0xFFA0A0A4;
    quint32 valueC = 24; // never 0 after a load
    quint32 valueD = 4;

    // The fields between the tags 169, in the form of the stream's version.
    void load(InStream &in);
    void save(OutStream &out) const;
};
