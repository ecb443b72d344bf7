/*
 * Streams and copies a whole-number property: the three common fields go through the base class,
 * then suffix, range and extra text follow in the same order on both sides.
 */
#include "lx_interface/intskinproperty.h"

#include "streams/instream.h"
#include "streams/outstream.h"

IntSkinProperty::IntSkinProperty(const QString &key, const QString &caption, const QVariant &value,
                                 const QString &suffix, qint32 minimum, qint32 maximum, const QString &extraText,
                                 bool flag)
    : SkinProperty(key, caption, value, flag), suffix(suffix), minimum(minimum), maximum(maximum), extraText(extraText)
{
}

void IntSkinProperty::load(InStream &in)
{
    loadCommon(in);
    in >> suffix >> minimum >> maximum >> extraText;
}

void IntSkinProperty::save(OutStream &out) const
{
    saveCommon(out);
    out << suffix << minimum << maximum << extraText;
}

void IntSkinProperty::assign(const SkinProperty &other)
{
    SkinProperty::assign(other);
    // From a property of another class only the base fields are taken; the suffix and range here
    // then stay, even if the new value lies outside them.
    if (const auto *same = dynamic_cast<const IntSkinProperty *>(&other)) {
        suffix = same->suffix;
        minimum = same->minimum;
        maximum = same->maximum;
        extraText = same->extraText;
    }
}
