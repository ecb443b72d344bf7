#pragma once

#include "utils/bitvector.h"

#include <QObject>
#include <QVariant>

// The data side of a properties panel: a fixed list of properties numbered 0 to count() - 1,
// each with a value and flags. An invalid value means the selection has no common value. A
// concrete model sizes presentProperties to its property count and keeps both sets current;
// it announces changes through notifyValueChanged and flagsChanged.
class AbstractPropertyModel : public QObject
{
    Q_OBJECT

public:
    enum Flag {
        // The property's editor takes input.
        Enabled = 0x1,
        // The property belongs to the panel; set by the base for every property, read by
        // nothing yet.
        Visible = 0x2,
    };
    Q_DECLARE_FLAGS(Flags, Flag)
    Q_FLAG(Flags)

    explicit AbstractPropertyModel(QObject *parent = nullptr);

    virtual QString propertyText(int id) const;
    virtual int count() const;
    virtual QVariant value(int id) const;
    // Both refuse by default; derived models check values in setValueValidated and refuse the
    // ones they do not accept.
    virtual bool setValue(int id, const QVariant &value);
    virtual bool setValueValidated(int id, const QVariant &value);
    virtual Flags flags(int id) const;
    virtual void notifyValueChanged(int id);

Q_SIGNALS:
    void valueChanged(int propertyId, const QVariant &value);
    void flagsChanged(int propertyId, AbstractPropertyModel::Flags flags);

protected:
    // Bit i set while property i has a value; the bit count is the property count.
    bitvector presentProperties;
    // Bit i set while property i can be edited.
    bitvector enabledProperties;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(AbstractPropertyModel::Flags)
Q_DECLARE_METATYPE(AbstractPropertyModel::Flags)
