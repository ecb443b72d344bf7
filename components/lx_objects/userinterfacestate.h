#pragma once

#include "archive/objectbase.h"
#include "lx_objects/fixorgroupkey.h"
#include "lx_objects/plantransformdata.h"
#include "lx_objects/timelinetransformdata.h"

#include <QString>

#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

class AbstractPlanState;
class AbstractTabBarState;
class ColourDataState;
class ExportWizardState;
class ReportWidgetState;
class TimelineViewState;

// The one view-state record of projects before version 67 (misc object 1). The upgrade splits it
// into the view-state records of array 35 and removes it.
class UserInterfaceState : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 103;
    static constexpr quint32 NoTab = 0xFFFFFFFF;

    struct TabRow
    {
        std::vector<quint32> tabs;
        quint32 current = NoTab;
    };

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    UserInterfaceState *clone() const override;

    // The parts the current records keep; keyFlags, the extra tabs and triggerList are dropped.
    struct Targets
    {
        ColourDataState *colours = nullptr;           // slot 0
        AbstractPlanState *layouts = nullptr;         // slot 2
        AbstractTabBarState *interfaces = nullptr;    // slot 3
        ReportWidgetState *reports = nullptr;         // slot 4
        ExportWizardState *exports = nullptr;         // slot 5
        AbstractPlanState *pixelMatrices = nullptr;   // slot 6
        AbstractTabBarState *dali = nullptr;          // slot 7
        TimelineViewState *timelines = nullptr;       // slot 8
        AbstractTabBarState *triggers = nullptr;      // slot 9
    };
    void splitInto(const Targets &targets) const;

    std::vector<quint32> colourListA;
    std::vector<quint32> colourListB;
    std::list<std::pair<FixOrGroupKey, bool>> keyFlags;
    TabRow layoutTabs;
    std::map<quint32, PlanTransformData> layoutViews;
    TabRow daliTabs;
    TabRow pixelMatrixTabs;
    std::map<quint32, PlanTransformData> pixelMatrixViews;
    TabRow extraTabs;
    TabRow timelineTabs;
    std::map<quint32, TimelineTransformData> timelineTransforms;
    TabRow interfaceTabs;
    std::vector<qint32> triggerList;
    TabRow triggerTabs;
    std::vector<std::map<quint32, std::pair<quint32, quint32>>> reportTables;
    std::map<quint32, std::set<QString>> exportSelections;
};
