/*
 * Declares an archive object made of a name, two numbers and a list of pixture indices, none of
 * which is checked against a container.
 */
#pragma once

#include "archive/objectbase.h"

#include <QString>

#include <vector>

// A group of pixtures, array 44 "pixture_group"; carried unchanged.
class PixtureGroup : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 406;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    PixtureGroup *clone() const override;

    quint32 groupValue = 0;
    QString name;
    quint32 groupRef = 0;
    std::vector<quint32> pixtureIndices;
};
