#pragma once

#include "lx_interface/skinproperty.h"

#include <QString>

#include <map>
#include <memory>

class InStream;
class OutStream;

// One named skin of a theme: its skin properties by key and its transition.
class InterfaceSkin
{
public:
    static constexpr quint32 TypeCode = 148;
    static constexpr quint32 TransitionTypeCode = 147;
    static constexpr quint32 PropertyTypeCode = 151;

    InterfaceSkin() = default;
    // Deep: every property is made afresh (so with its flag set).
    InterfaceSkin(const InterfaceSkin &other);
    InterfaceSkin &operator=(const InterfaceSkin &) = delete;

    // Properties are stored with their three common fields only. A property type outside 1-6
    // cannot be skipped and is damage.
    void load(InStream &in);
    void save(OutStream &out) const;

    // Replaces the value of the property with that key; nothing when there is none.
    void setValue(const QString &key, const QVariant &value);

    QString name;
    quint32 setting1 = 0;
    std::map<QString, std::unique_ptr<SkinProperty>> properties;
    qint32 transitionSetting1 = 300;
    qint32 transitionSetting2 = 3;
};
