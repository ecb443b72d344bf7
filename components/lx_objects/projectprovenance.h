#pragma once

#include "archive/objectbase.h"
#include "streams/softwareversion.h"

#include <QString>

#include <map>

// One entry of a project's history: the software version that saved it and what it noted.
struct ProvenanceRecord
{
    static constexpr quint32 TypeCode = 366;
    static quint32 typeId() { return TypeCode; }

    SoftwareVersion version;
    QString textA;
    quint16 value = 0;
    QString textB;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The history of an imported project, misc object 15; kept, not interpreted.
class ProjectProvenance : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 365;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    ProjectProvenance *clone() const override;

    std::map<qint32, ProvenanceRecord> entries;
};
