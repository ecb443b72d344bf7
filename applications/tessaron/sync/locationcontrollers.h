#pragma once

#include <QUuid>

#include <functional>

class Controller;

// One controller of an imported project of the open location.
struct LocationController
{
    QUuid project;
    quint32 revision = 0;
    qint32 database = -1;    // the project's database in the project store
    int controllerId = -1;   // its id in the project's controller array
    const Controller *controller = nullptr;
};

// Visits the controllers of every imported project of the open location that the project store
// has open: projects in array order, then controllers in array order. Stops as soon as visit
// returns false, and then returns false. GUI thread only.
bool forEachLocationController(const std::function<bool(const LocationController &)> &visit);
