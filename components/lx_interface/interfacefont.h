#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

// A font that interface documents use, array 39 "interface_font"; documents list it under its
// slot in their font map.
class InterfaceFont : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 295;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    InterfaceFont *clone() const override;

    QString name;
    quint32 setting1 = 0;
    qint32 slot = 0; // stored as one byte
    QUuid uuid;
    QString text1; // "Default" for the built-in font
};
