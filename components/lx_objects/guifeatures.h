#pragma once

#include "archive/objectbase.h"

#include <map>

// The feature switches of an imported project's authoring tool, misc object 2: values by
// feature id. A new object holds features 0-39 with their defaults; a load adds to them.
class GuiFeatures : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 100;

    GuiFeatures();

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    GuiFeatures *clone() const override;

    // 0 for a feature the object does not hold.
    qint32 feature(qint32 id) const;
    // Changes a feature the object holds; adds none.
    void setFeature(qint32 id, qint32 value);

    const std::map<qint32, qint32> &features() const { return m_features; }

    // Whether the feature takes the values 0 and 2 (the others take 0 and 1).
    static bool isZeroOrTwo(qint32 id);

private:
    std::map<qint32, qint32> m_features;
};
