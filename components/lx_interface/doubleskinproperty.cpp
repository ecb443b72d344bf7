/*
 * Streams and copies a numeric skin property: the base class handles the common part first, then
 * the suffix, the range and the step follow.
 */
#include "lx_interface/doubleskinproperty.h"

#include "streams/instream.h"
#include "streams/outstream.h"

DoubleSkinProperty::DoubleSkinProperty(const QString &key, const QString &caption, const QVariant &value,
                                       const QString &suffix, double minimum, double maximum, double step, bool flag)
    : SkinProperty(key, caption, value, flag), suffix(suffix), minimum(minimum), maximum(maximum), step(step)
{
}

void DoubleSkinProperty::load(InStream &in)
{
    loadCommon(in);
    in >> suffix >> minimum >> maximum >> step;
}

void DoubleSkinProperty::save(OutStream &out) const
{
    saveCommon(out);
    out << suffix << minimum << maximum << step;
}

void DoubleSkinProperty::assign(const SkinProperty &other)
{
    SkinProperty::assign(other);
    // Another kind of property has no suffix, range or step to give, so only the base part is
    // taken from it and these fields stay.
    if (const auto *same = dynamic_cast<const DoubleSkinProperty *>(&other)) {
        suffix = same->suffix;
        minimum = same->minimum;
        maximum = same->maximum;
        step = same->step;
    }
}
