#include "controllersyncdialog.h"

ControllerSyncDialog::~ControllerSyncDialog() = default;
