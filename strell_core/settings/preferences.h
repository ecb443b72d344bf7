#pragma once

#include "settings/versionedsettings.h"

#include <QMap>
#include <QObject>
#include <QVariant>

// A table of numbered preferences, each with a settings key and a default, kept in the
// versioned settings store. Subclasses define their ids at construction; setValue stores a
// changed value, persists it and emits valueChanged. load and persist may be replaced for
// values that are not plain settings.
class Preferences : public QObject
{
    Q_OBJECT

public:
    explicit Preferences(const SoftwareVersion &version, QObject *parent = nullptr);
    ~Preferences() override;

    virtual void persist(quint32 id, const QVariant &value);
    virtual QVariant load(quint32 id, const QVariant &defaultValue);

    // Records the key and default of an id and loads its current value; once per id.
    void define(quint32 id, const QString &key, const QVariant &defaultValue);

    // Invalid for an undefined id.
    QVariant value(quint32 id) const;
    // Ignored for an undefined id and for the value the id already has.
    void setValue(quint32 id, const QVariant &value);
    // Empty for an undefined id.
    QString key(quint32 id) const;
    QVariant defaultValue(quint32 id) const;
    bool isDefined(quint32 id) const { return m_keys.contains(id); }

    VersionedSettings &settings() { return m_settings; }

Q_SIGNALS:
    void valueChanged(uint id, const QVariant &value);
    void enabledChanged(uint id, bool enabled);

private:
    QMap<quint32, QString> m_keys;
    QMap<quint32, QVariant> m_values;
    QMap<quint32, QVariant> m_defaults;
    VersionedSettings m_settings;
};
