#include "model/locationservices.h"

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

LocationServices *LocationServices::instance()
{
    static LocationServices plain;
    return installed ? installed : &plain;
}

void LocationServices::setInstance(LocationServices *services)
{
    installed = services;
}
