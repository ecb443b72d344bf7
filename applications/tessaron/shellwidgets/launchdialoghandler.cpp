/*
 * Keeps the destructor and the refusing default of launchOther out of line.
 */
#include "shellwidgets/launchdialoghandler.h"

LaunchDialogHandler::~LaunchDialogHandler() = default;

bool LaunchDialogHandler::launchOther(int)
{
    return false;
}
