/*
 * Supplies the defaults a concrete model overrides: empty text, invalid values, refused writes,
 * and flags that enable and show every property.
 */
#include "gui_kit/abstractpropertymodel.h"

AbstractPropertyModel::AbstractPropertyModel(QObject *parent) : QObject(parent)
{
    // For queued connections and spies on flagsChanged.
    static const int flagsType = qRegisterMetaType<AbstractPropertyModel::Flags>();
    Q_UNUSED(flagsType)
}

QString AbstractPropertyModel::propertyText(int) const
{
    return QString();
}

int AbstractPropertyModel::count() const
{
    // The size of the set, not the number of set bits: a property without a common value still
    // counts.
    return int(presentProperties.size());
}

QVariant AbstractPropertyModel::value(int) const
{
    return QVariant();
}

bool AbstractPropertyModel::setValue(int, const QVariant &)
{
    return false;
}

bool AbstractPropertyModel::setValueValidated(int, const QVariant &)
{
    return false;
}

AbstractPropertyModel::Flags AbstractPropertyModel::flags(int) const
{
    return Enabled | Visible;
}

void AbstractPropertyModel::notifyValueChanged(int id)
{
    // Reads the value afresh, so a model has to store the change before it calls this.
    Q_EMIT valueChanged(id, value(id));
}
