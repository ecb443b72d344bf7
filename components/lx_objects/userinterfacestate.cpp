/*
 * Streams the single view-state record of old projects and hands its parts to separate state
 * objects. load and save pass through the sections in one fixed order, and sections that the
 * earliest versions lack are reset before they are read. splitInto then copies tab rows, plan
 * views and lists to the targets that are set and leaves this record unchanged. Tab and view ids
 * change from unsigned to signed on the way.
 */
#include "lx_objects/userinterfacestate.h"

#include "lx_objects/abstractplanstate.h"
#include "lx_objects/colourdatastate.h"
#include "lx_objects/exportwizardstate.h"
#include "lx_objects/reportwidgetstate.h"
#include "lx_objects/timelineviewstate.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

namespace {

// The tab list comes before the current tab, and writeRow must keep to that order.
void readRow(InStream &in, UserInterfaceState::TabRow &row)
{
    Archive::readElement(in, row.tabs);
    in >> row.current;
}

void writeRow(OutStream &out, const UserInterfaceState::TabRow &row)
{
    Archive::writeElement(out, row.tabs);
    out << row.current;
}

void moveTabs(const UserInterfaceState::TabRow &row, AbstractTabBarState *target)
{
    // A null target skips its part, so a caller may fill in only some of the Targets.
    if (!target)
        return;
    QVector<qint32> tabs;
    for (quint32 id : row.tabs)
        tabs.append(qint32(id));
    target->setTabs(tabs);
    // The cast turns NoTab, 0xFFFFFFFF, into -1.
    target->setCurrentTab(qint32(row.current));
}

void movePlan(const UserInterfaceState::TabRow &row, const std::map<quint32, PlanTransformData> &views,
              AbstractPlanState *target)
{
    // moveTabs checks for null as well, but the setViews call below needs this check of its own.
    if (!target)
        return;
    moveTabs(row, target);
    // The key type changes from quint32 to qint32, so the map is rebuilt entry by entry; ids above
    // 0x7FFFFFFF become negative and sort first.
    std::map<qint32, PlanTransformData> moved;
    for (const auto &[id, view] : views)
        moved[qint32(id)] = view;
    target->setViews(moved);
}

} // namespace

quint32 UserInterfaceState::typeId() const
{
    return TypeCode;
}

UserInterfaceState *UserInterfaceState::clone() const
{
    return new UserInterfaceState(*this);
}

void UserInterfaceState::load(InStream &in)
{
    const quint16 v = in.version();
    Archive::readElement(in, colourListA);
    Archive::readElement(in, colourListB);
    Archive::readElement(in, keyFlags);
    if (v < 37) {
        // Keys of kind 7 kept their number two bytes further on.
        for (auto &entry : keyFlags) {
            auto &bytes = entry.first.bytes;
            // The entries sit in a list, not a map, so a key can be changed in place without
            // upsetting an order.
            if (bytes[0] != 7)
                continue;
            // First bytes of 7, 0, 0, 5, 1 become 7, 5, 1, 0, 0. The copies must come before the
            // clearing, which would otherwise wipe the number.
            bytes[1] = bytes[3];
            bytes[2] = bytes[4];
            bytes[3] = 0;
            bytes[4] = 0;
        }
    }
    readRow(in, layoutTabs);
    Archive::readElement(in, layoutViews);
    readRow(in, daliTabs);
    readRow(in, pixelMatrixTabs);
    Archive::readElement(in, pixelMatrixViews);
    // Without the reset, a stream below version 62 would leave the row of an earlier load in
    // place; the two containers at the end are cleared for the same reason.
    extraTabs = TabRow();
    if (v >= 62)
        readRow(in, extraTabs);
    readRow(in, timelineTabs);
    Archive::readElement(in, timelineTransforms);
    readRow(in, interfaceTabs);
    Archive::readElement(in, triggerList);
    readRow(in, triggerTabs);
    reportTables.clear();
    if (v >= 2)
        Archive::readElement(in, reportTables);
    exportSelections.clear();
    if (v >= 18)
        Archive::readElement(in, exportSelections);
}

void UserInterfaceState::save(OutStream &out)
{
    Archive::writeElement(out, colourListA);
    Archive::writeElement(out, colourListB);
    Archive::writeElement(out, keyFlags);
    writeRow(out, layoutTabs);
    Archive::writeElement(out, layoutViews);
    writeRow(out, daliTabs);
    writeRow(out, pixelMatrixTabs);
    Archive::writeElement(out, pixelMatrixViews);
    // Written without a version check, as are the last two containers, so the output has the
    // layout that load expects from version 62 on.
    writeRow(out, extraTabs);
    writeRow(out, timelineTabs);
    Archive::writeElement(out, timelineTransforms);
    writeRow(out, interfaceTabs);
    Archive::writeElement(out, triggerList);
    writeRow(out, triggerTabs);
    Archive::writeElement(out, reportTables);
    Archive::writeElement(out, exportSelections);
}

void UserInterfaceState::splitInto(const Targets &targets) const
{
    // The lists are copied, as the method is const and the record keeps its own.
    if (targets.colours) {
        targets.colours->listA = colourListA;
        targets.colours->listB = colourListB;
    }
    movePlan(layoutTabs, layoutViews, targets.layouts);
    moveTabs(interfaceTabs, targets.interfaces);
    if (targets.reports)
        targets.reports->tables = reportTables;
    if (targets.exports)
        targets.exports->selections = exportSelections;
    movePlan(pixelMatrixTabs, pixelMatrixViews, targets.pixelMatrices);
    moveTabs(daliTabs, targets.dali);
    // This check is for the transforms; moveTabs tests the pointer itself.
    if (targets.timelines) {
        moveTabs(timelineTabs, targets.timelines);
        targets.timelines->transforms = timelineTransforms;
    }
    moveTabs(triggerTabs, targets.triggers);
}
