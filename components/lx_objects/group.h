#pragma once

#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/fixturemodelkey.h"

#include "archive/objectbase.h"

#include <QString>

#include <vector>

// A group of fixtures and groups of an imported project, array 5 "group". Groups 0-3 are the
// built-in groups "All Groups", "All Fixtures", "All Pixel Matrices" and "Unpatched DALI
// Fixtures".
class Group : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 126;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Group *clone() const override;

    // Line feeds are dropped from the stored name.
    void setName(const QString &newName);

    // Index -1 or at least the member count appends; otherwise inserts before that position.
    bool insertMember(const FixOrGroupKey &key, int index);
    // Removes the first equal member and returns its former position; -1 when absent.
    int removeMember(const FixOrGroupKey &key);

    quint32 groupValue = 0;
    QString name;
    FixtureModelKey modelKey;
    std::vector<FixOrGroupKey> members;
};
