/*
 * Keeps a pointer to the installed services and falls back to a plain object while it is null, so
 * instance() never returns null.
 */
#include "model/locationservices.h"

#include "utils/missingservice.h"

namespace {

LocationServices *installed = nullptr;

} // namespace

LocationServices::~LocationServices() = default;

QString LocationServices::workingFolder()
{
    return QString();
}

QUuid LocationServices::clipboardGeneration()
{
    static const QUuid generation = QUuid::createUuid();
    return generation;
}

void LocationServices::markModified()
{
    STRELL_MISSING_SERVICE("LocationServices");
}

LocationServices *LocationServices::instance()
{
    static LocationServices plain;
    return installed ? installed : &plain;
}

// Null brings the plain services back. The destructor does not do this, so the owner must call it
// before destroying installed services.
void LocationServices::setInstance(LocationServices *services)
{
    installed = services;
}
