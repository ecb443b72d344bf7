/*
 * Emits one Qt warning, with null names printed as empty text.
 */
#include "utils/missingservice.h"

#include <QtGlobal>

void reportMissingService(const char *service, const char *file, int line)
{
    qWarning("Service not installed: %s (%s:%d)", service ? service : "", file ? file : "", line);
}
