/*
 * Holds the process-wide tables that carry data from the loading of old records to the later
 * upgrade. Each accessor returns a reference to its own static table, created on first use, so
 * every caller shares the same entries. The language makes that creation safe across threads, and
 * the table's own lock covers later access.
 */
#include "lx_objects/carryovertables.h"

namespace CarryOver {

CarryOverTable<std::pair<quint32, quint8>, Orvik> &legacyControllerPlacements()
{
    static CarryOverTable<std::pair<quint32, quint8>, Orvik> table;
    return table;
}

CarryOverTable<quint32, FixtureModelSpec> &legacyFixtureSpecs()
{
    static CarryOverTable<quint32, FixtureModelSpec> table;
    return table;
}

CarryOverTable<quint32, QMap<qint32, QString>> &legacyFixtureTexts()
{
    static CarryOverTable<quint32, QMap<qint32, QString>> table;
    return table;
}

CarryOverTable<quint32, FixtureModelElement> &legacyElementRecords()
{
    static CarryOverTable<quint32, FixtureModelElement> table;
    return table;
}

CarryOverTable<quint32, std::vector<Pixture>> &legacyPixtures()
{
    static CarryOverTable<quint32, std::vector<Pixture>> table;
    return table;
}

CarryOverTable<quint32, quint32> &pendingActionPageRefs()
{
    static CarryOverTable<quint32, quint32> table;
    return table;
}

CarryOverTable<quint32, quint32> &pendingActionCompositionRefs()
{
    static CarryOverTable<quint32, quint32> table;
    return table;
}

// Each table is locked and emptied in turn, not all at once, so no load should be adding entries
// meanwhile. A new table has to be added here too, or its entries would outlast an abandoned
// import.
void clearAll()
{
    legacyControllerPlacements().clear();
    legacyFixtureSpecs().clear();
    legacyFixtureTexts().clear();
    legacyElementRecords().clear();
    legacyPixtures().clear();
    pendingActionPageRefs().clear();
    pendingActionCompositionRefs().clear();
}

} // namespace CarryOver
