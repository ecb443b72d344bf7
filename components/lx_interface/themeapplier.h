#pragma once

#include "lx_interface/interfacetheme.h"

#include "values/gradient.h"

#include <QString>
#include <QVariant>

// Whether a themed member takes the new theme's value: only when the new theme has one and, when
// an old theme is named, the member still holds the old theme's value (so what a user changed
// stays). out receives the new theme's value.
bool themedValue(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme, ThemeControlKind kind,
                 const QString &key, const QVariant &current, QVariant &out);

// Applies themed members of one object, one call per member in the kind's order.
class ThemeApplier
{
public:
    ThemeApplier(const InterfaceTheme *newTheme, const InterfaceTheme *oldTheme, ThemeControlKind kind)
        : m_newTheme(newTheme), m_oldTheme(oldTheme), m_kind(kind)
    {
    }

    void operator()(const QString &key, quint32 &member);
    void operator()(const QString &key, qint32 &member);
    void operator()(const QString &key, bool &member);
    void operator()(const QString &key, double &member);
    void operator()(const QString &key, QString &member);
    void operator()(const QString &key, Gradient &member);

private:
    template <typename T>
    void applyNumber(const QString &key, T &member);

    const InterfaceTheme *m_newTheme;
    const InterfaceTheme *m_oldTheme;
    ThemeControlKind m_kind;
};

// The value types theme values may hold: "Interface::TextStyle" (one byte in data streams) and
// "Gradient". Once per process; before any theme is read.
void registerInterfaceMetaTypes();
