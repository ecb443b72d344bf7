#pragma once

#include "lx_objects/daliel.h"
#include "lx_objects/look.h"

#include "archive/objectbase.h"

#include <QString>

#include <map>

// A scene of an imported project, array 6 "scene": a named look and its DALI element records.
class Scene : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 191;

    Scene() { look.setPackedCode(Look::SceneCode); }

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Scene *clone() const override;

    QString name;
    quint16 sceneNumber = 0xFFFF;
    qint32 sceneValue = -1; // stored as uint32
    Look look;
    std::map<quint32, DaliEl> daliElements;
};
