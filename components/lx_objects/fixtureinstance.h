/*
 * A plain record of ten values that load fills and save writes back, with nothing computed from
 * them.
 */
#pragma once

#include "archive/objectbase.h"

#include <QPoint>
#include <QString>

// A fixture instance of an imported project, array 4 "fixture_instance"; carried unchanged.
class FixtureInstance : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 122;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    FixtureInstance *clone() const override;

    // The declared types select the stream operators, so changing a width here changes the stored
    // layout too.
    quint32 value1 = 0;
    quint32 value2 = 0;
    QPoint point1;
    quint16 value3 = 0;
    quint16 value4 = 0;
    quint16 value5 = 0;
    quint8 value6 = 0;
    bool flag1 = false;
    quint32 value7 = 0;
    QString text1;
};
