#pragma once

#include "archive/objectbase.h"
#include "streams/archivedirectory.h"

#include <QString>

#include <map>

// A DALI scene of an imported project, array 13 "dali_scene": a name and a level per key.
class DaliScene : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 133;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    DaliScene *clone() const override;

    QString name;
    std::map<quint32, quint8> levels;
};

template <>
struct ArchiveDirectoryCode<DaliScene, 13>
{
    static constexpr quint32 value = 201;
};

// The stored order of the DALI scenes (misc object 8).
using DaliSceneDirectory = ArchiveDirectory<DaliScene, 13>;
