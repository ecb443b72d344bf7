#pragma once

#include "gui_kit/abstractpropertymodel.h"

// A property model that stands in front of other objects and relays their changes: connect
// their change signals to these slots.
class AbstractProxyPropertyModel : public AbstractPropertyModel
{
    Q_OBJECT

public:
    using AbstractPropertyModel::AbstractPropertyModel;

public Q_SLOTS:
    void emitValueChanged(int propertyId);
    void emitFlagsChanged(int propertyId);
};
