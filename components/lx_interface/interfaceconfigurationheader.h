#pragma once

#include <QSize>
#include <QString>

#include <map>

class InStream;
class OutStream;

// The head of an interface document: its name, orientation (1 landscape, else portrait), the
// panel size that follows from it, and the interface font of each font slot.
struct InterfaceConfigurationHeader
{
    static constexpr quint32 TypeCode = 135;
    static quint32 typeId() { return TypeCode; }
    static constexpr qint32 Landscape = 1;

    QString name;
    qint32 orientation = Landscape; // stored as one byte
    QSize size;                     // from the orientation on load; not stored
    std::map<quint8, quint32> fontIds;

    // The fields between the tags 135, in the form of the stream's version.
    void load(InStream &in);
    void save(OutStream &out) const;

    static QSize sizeFor(qint32 orientation);
};
