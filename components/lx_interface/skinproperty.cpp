/*
 * Holds the common part of all skin properties and the factory that turns a type number into an
 * object of the matching class. Derived classes call loadCommon() or saveCommon() first and then
 * stream their own fields.
 */
#include "lx_interface/skinproperty.h"

#include "lx_interface/doubleskinproperty.h"
#include "lx_interface/intskinproperty.h"

#include "streams/instream.h"
#include "streams/outstream.h"

SkinProperty::SkinProperty(const QString &key, const QString &caption, const QVariant &value, bool flag)
    : key(key), caption(caption), value(value), flag(flag)
{
}

SkinProperty::~SkinProperty() = default;

void SkinProperty::loadCommon(InStream &in)
{
    in >> key >> caption >> value;
}

void SkinProperty::saveCommon(OutStream &out) const
{
    out << key << caption << value;
}

void SkinProperty::load(InStream &in)
{
    loadCommon(in);
}

void SkinProperty::save(OutStream &out) const
{
    saveCommon(out);
}

// The flag is left out on purpose of the field list: the target keeps the one it was built with.
void SkinProperty::assign(const SkinProperty &other)
{
    key = other.key;
    caption = other.caption;
    value = other.value;
}

std::unique_ptr<SkinProperty> SkinProperty::make(quint32 type)
{
    switch (type) {
    case Int:
        return std::make_unique<IntSkinProperty>();
    case Double:
        return std::make_unique<DoubleSkinProperty>();
    case Bool:
        return std::make_unique<BoolSkinProperty>();
    case String:
        return std::make_unique<StringSkinProperty>();
    case Colour:
        return std::make_unique<ColourSkinProperty>();
    case Image:
        return std::make_unique<ImageSkinProperty>();
    default:
        return nullptr;
    }
}

std::unique_ptr<SkinProperty> SkinProperty::copy(const SkinProperty &other)
{
    // make() picks the class from the original's type, so the virtual assign() finds a property of
    // its own class and takes the extra fields too, such as an integer's range.
    std::unique_ptr<SkinProperty> property = make(other.propertyType());
    if (property)
        property->assign(other);
    return property;
}
