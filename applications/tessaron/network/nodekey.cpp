/*
 * Does the run-time part of the registration that Q_DECLARE_METATYPE prepares at compile time.
 */
#include "nodekey.h"

void registerNodeKeyType()
{
    qRegisterMetaType<NodeKey>("NodeKey");
}
