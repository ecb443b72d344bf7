/*
 * Keeps key, default and current value of a preference in three maps under its number, so that
 * value() answers from memory without reading the store again. An id must go through define before
 * setValue takes it.
 */
#include "settings/preferences.h"

Preferences::Preferences(const SoftwareVersion &version, QObject *parent)
    : QObject(parent)
    , m_settings(version)
{
}

Preferences::~Preferences() = default;

void Preferences::persist(quint32 id, const QVariant &value)
{
    m_settings.setValue(key(id), value);
}

QVariant Preferences::load(quint32 id, const QVariant &defaultValue)
{
    return m_settings.value(key(id), defaultValue, true);
}

void Preferences::define(quint32 id, const QString &key, const QVariant &defaultValue)
{
    // The key goes in first, because load looks it up through key(id).
    m_keys.insert(id, key);
    m_defaults.insert(id, defaultValue);
    m_values.insert(id, load(id, defaultValue));
}

QVariant Preferences::value(quint32 id) const
{
    return m_values.value(id);
}

void Preferences::setValue(quint32 id, const QVariant &value)
{
    // An undefined id has no key to store it under.
    if (!m_keys.contains(id))
        return;
    const auto current = m_values.constFind(id);
    if (current != m_values.constEnd() && current.value() == value)
        return;
    // The map changes before the signal goes out, so a slot calling value() gets the new value.
    m_values.insert(id, value);
    persist(id, value);
    Q_EMIT valueChanged(id, value);
}

QString Preferences::key(quint32 id) const
{
    return m_keys.value(id);
}

QVariant Preferences::defaultValue(quint32 id) const
{
    return m_defaults.value(id);
}
