/*
 * Copies, streams and edits one skin, whose properties are held by key in a map that owns them.
 * Each property goes out as its type number followed by a tagged body, so loading can create the
 * right class before reading into it. The transition follows in a tag of its own.
 */
#include "lx_interface/interfaceskin.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"

InterfaceSkin::InterfaceSkin(const InterfaceSkin &other)
    : name(other.name), setting1(other.setting1), transitionSetting1(other.transitionSetting1),
      transitionSetting2(other.transitionSetting2)
{
    for (const auto &[key, property] : other.properties)
        properties[key] = SkinProperty::copy(*property);
}

void InterfaceSkin::load(InStream &in)
{
    in >> name >> setting1;
    const quint32 count = RecordStreaming::readCount(in);
    properties.clear();
    for (quint32 i = 0; i < count; ++i) {
        quint32 type = 0;
        in >> type;
        // The type stands before the opening tag because make() needs it to choose the class; the
        // null check must come before the property is used.
        std::unique_ptr<SkinProperty> property = SkinProperty::make(type);
        if (!property)
            in.throwReadError();
        in.readOpeningTag(PropertyTypeCode);
        property->loadCommon(in);
        in.readClosingTag(PropertyTypeCode);
        // The map key comes from the property itself, known once loadCommon() has run. When a key
        // is met twice, the later property replaces the earlier one.
        const QString key = property->key;
        properties[key] = std::move(property);
    }
    in.readOpeningTag(TransitionTypeCode);
    in >> transitionSetting1 >> transitionSetting2;
    in.readClosingTag(TransitionTypeCode);
}

void InterfaceSkin::save(OutStream &out) const
{
    out << name << setting1 << quint32(properties.size());
    // Written in key order, whatever order the properties were loaded in. The map key itself is
    // not written, so it must agree with the property's own key.
    for (const auto &entry : properties) {
        out << quint32(entry.second->propertyType());
        out.writeOpeningTag(PropertyTypeCode, true);
        entry.second->saveCommon(out);
        out.writeClosingTag(PropertyTypeCode);
    }
    out.writeOpeningTag(TransitionTypeCode, true);
    out << transitionSetting1 << transitionSetting2;
    out.writeClosingTag(TransitionTypeCode);
}

void InterfaceSkin::setValue(const QString &key, const QVariant &value)
{
    const auto found = properties.find(key);
    // An unknown key adds nothing, since a value alone does not tell which property class to
    // create.
    if (found != properties.end())
        found->second->value = value;
}
