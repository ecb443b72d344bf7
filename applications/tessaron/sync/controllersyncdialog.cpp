/*
 * Defines out of line the destructor of the otherwise pure virtual dialog interface.
 */
#include "sync/controllersyncdialog.h"

ControllerSyncDialog::~ControllerSyncDialog() = default;
