#pragma once

#include "lx_objects/carryovertable.h"
#include "lx_objects/fixturemodelelement.h"
#include "lx_objects/fixturemodelspec.h"
#include "lx_objects/orvik.h"
#include "lx_objects/pixture.h"

#include <QMap>
#include <QString>

#include <utility>
#include <vector>

// The tables through which loads of old imported records hand forms the current records cannot
// hold to the upgrade. Each is filled only while an old project is read and emptied by the
// upgrade step that consumes it.
namespace CarryOver {

// (controller id, placement key) -> the controller's legacy placement (versions 62 to 171).
CarryOverTable<std::pair<quint32, quint8>, Orvik> &legacyControllerPlacements();
// fixture id -> the fixture type the fixture held itself (versions up to 61).
CarryOverTable<quint32, FixtureModelSpec> &legacyFixtureSpecs();
// fixture id -> the fixture's own text map (versions up to 61).
CarryOverTable<quint32, QMap<qint32, QString>> &legacyFixtureTexts();
// element id -> the fixture-type element the element held itself (versions up to 61).
CarryOverTable<quint32, FixtureModelElement> &legacyElementRecords();
// container id -> the 256000-entry pixture table of an old container (versions below 72).
CarryOverTable<quint32, std::vector<Pixture>> &legacyPixtures();

// action id -> the interface page an old page action named (versions below 59 and 62-63).
CarryOverTable<quint32, quint32> &pendingActionPageRefs();
// action id -> the composition an old composition action named (versions below 85).
CarryOverTable<quint32, quint32> &pendingActionCompositionRefs();

// Empties every table; for an import that ends before its upgrade ran.
void clearAll();

} // namespace CarryOver
