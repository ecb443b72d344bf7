#pragma once

#include "draftelprojectfiles.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/guifeatures.h"
#include "lx_objects/projectreplication.h"

#include "archive/edittransaction.h"

#include <QString>

#include <map>
#include <set>

// The controllers of a test project for the controller table: GVJ controllers (kind 4), each
// numbered its id + 1, with a serial per replication.
namespace ControllerSlots {

constexpr quint8 Gvj = 4;

// Controller id -> replication id -> serial (empty: no unit assigned).
using Slots = std::map<quint32, std::map<quint32, QString>>;

// Fills an imported project's database with the controllers and their replications.
inline void fill(const Slots &slots, int db)
{
    Archive::EditTransaction transaction(db);
    auto *features = new GuiFeatures;
    features->setFeature(37, 0);
    DraftelProjectFiles::addWithId(DraftelArray::Misc, 2, features, db);
    std::set<quint32> replications;
    for (const auto &[id, serials] : slots) {
        auto *controller = new Controller;
        controller->setKind(Gvj);
        controller->setNumber(quint16(id + 1));
        for (const auto &[replication, serial] : serials) {
            controller->setReplication(replication, Controller::Replication{serial, 0});
            replications.insert(replication);
        }
        DraftelProjectFiles::addWithId(DraftelArray::Controller, id, controller, db);
    }
    for (quint32 id : replications)
        DraftelProjectFiles::addWithId(DraftelArray::ProjectReplication, id, new ProjectReplication, db);
    transaction.commit();
}

} // namespace ControllerSlots
