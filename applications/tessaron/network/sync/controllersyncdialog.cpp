/*
 * Keeps the dialog's defaulted destructor out of line, in this translation unit.
 */
#include "network/sync/controllersyncdialog.h"

ControllerSyncDialog::~ControllerSyncDialog() = default;
