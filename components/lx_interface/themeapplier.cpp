/*
 * Moves the themed members of an object from one theme to another while keeping the values that no
 * longer match the old theme. Each call operator wraps its member in a QVariant and passes it to
 * themedValue, which looks the key up in both themes under the applier's kind and decides. The
 * member is written only when that returns true. The comparisons and reads rely on the converters
 * and types set up by registerInterfaceMetaTypes.
 */
#include "lx_interface/themeapplier.h"

#include "lx_interface/interfacetextstyle.h"

#include <QDataStream>

#include <mutex>

namespace {

// Texts compare as texts and gradients as gradients; numbers and flags by QVariant equality.
bool sameAsCurrent(const QVariant &old, const QVariant &current)
{
    if (current.userType() == QMetaType::QString)
        return old.toString() == current.toString();
    if (current.userType() == qMetaTypeId<Gradient>())
        return old.canConvert<Gradient>() && old.value<Gradient>() == current.value<Gradient>();
    if (old == current)
        return true;
    // A stored enumeration (a text style) against the int member that holds it.
    QVariant converted = old;
    // Works on a copy because convert changes the variant in place. A stored style of value 2
    // becomes the int 2 and then equals a member holding 2.
    return converted.convert(current.userType()) && converted == current;
}

} // namespace

bool themedValue(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme, ThemeControlKind kind,
                 const QString &key, const QVariant &current, QVariant &out)
{
    out = newTheme ? newTheme->value(int(kind), key) : QVariant();
    if (!out.isValid())
        return false;
    if (oldTheme) {
        const QVariant &old = oldTheme->value(int(kind), key);
        // With 10 in the old theme and 14 in the new, a member at 10 becomes 14 and one at 12
        // stays. A key the old theme lacks also leaves the member alone.
        if (!old.isValid() || !sameAsCurrent(old, current))
            return false;
    }
    return true;
}

template <typename T>
void ThemeApplier::applyNumber(const QString &key, T &member)
{
    QVariant out;
    if (themedValue(m_newTheme, m_oldTheme, m_kind, key, QVariant::fromValue(member), out))
        member = out.value<T>();
}

void ThemeApplier::operator()(const QString &key, quint32 &member)
{
    applyNumber(key, member);
}

void ThemeApplier::operator()(const QString &key, qint32 &member)
{
    applyNumber(key, member);
}

void ThemeApplier::operator()(const QString &key, bool &member)
{
    applyNumber(key, member);
}

void ThemeApplier::operator()(const QString &key, double &member)
{
    applyNumber(key, member);
}

void ThemeApplier::operator()(const QString &key, QString &member)
{
    QVariant out;
    if (themedValue(m_newTheme, m_oldTheme, m_kind, key, QVariant(member), out))
        member = out.toString();
}

void ThemeApplier::operator()(const QString &key, Gradient &member)
{
    QVariant out;
    // A themed value that cannot be read as a gradient resets the member to a default one.
    if (themedValue(m_newTheme, m_oldTheme, m_kind, key, QVariant::fromValue(member), out))
        member = out.canConvert<Gradient>() ? out.value<Gradient>() : Gradient();
}

void registerInterfaceMetaTypes()
{
    static std::once_flag once;
    // Later calls do nothing, and a call made during the first one waits until the registration is
    // complete.
    std::call_once(once, [] {
        qRegisterMetaType<Interface::TextStyle>("Interface::TextStyle");
        qRegisterMetaTypeStreamOperators<Interface::TextStyle>("Interface::TextStyle");
        using Interface::TextStyle;
        // These let a stored style be compared with, and read into, signed and unsigned integer
        // members.
        QMetaType::registerConverter<TextStyle, int>([](TextStyle style) { return int(style); });
        QMetaType::registerConverter<TextStyle, uint>([](TextStyle style) { return uint(style); });
        Gradient::registerMetaType();
    });
}
