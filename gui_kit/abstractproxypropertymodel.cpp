/*
 * Turns a bare property id into a change signal carrying this model's current value or flags.
 */
#include "gui_kit/abstractproxypropertymodel.h"

void AbstractProxyPropertyModel::emitValueChanged(int propertyId)
{
    notifyValueChanged(propertyId);
}

void AbstractProxyPropertyModel::emitFlagsChanged(int propertyId)
{
    Q_EMIT flagsChanged(propertyId, flags(propertyId));
}
