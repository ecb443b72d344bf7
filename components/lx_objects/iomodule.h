#pragma once

#include "lx_objects/iomconfiguration.h"
#include "lx_objects/iompackage.h"
#include "lx_objects/iomtypekey.h"

#include "archive/objectbase.h"

#include <QString>
#include <QVariant>

#include <map>

// The property values of IO-module records, by name.
using IoMValueMap = std::map<QString, QVariant>;

// An IO module of an imported project, array 40 "io_module": a packaged extension described by
// its package, the triggers, conditions and actions it offers, and property values. Its contents
// are data only: nothing here runs a module.
class IoModule : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 276;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    IoModule *clone() const override;

    QString name;
    IoMPackage package;
    IoMConfiguration configuration;
    std::map<IoMTypeKey, quint16> typeIndexMap;
    std::map<quint32, std::map<quint16, quint16>> indexRemap;
    IoMValueMap values;
};
