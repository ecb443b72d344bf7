#pragma once

#include "lx_objects/abstracttabbarstate.h"
#include "lx_objects/plantransformdata.h"

#include <map>

// A tab-bar state whose tabs are plans: it also keeps the saved view of each plan by object id.
// The base of the plan views of imported projects and of the location's panorama view.
class AbstractPlanState : public AbstractTabBarState
{
public:
    AbstractPlanState();
    ~AbstractPlanState() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;

    const std::map<qint32, PlanTransformData> &views() const { return m_views; }
    void setViews(const std::map<qint32, PlanTransformData> &views) { m_views = views; }

    // False when no view is saved for objectId; otherwise copies it into view.
    bool findView(qint32 objectId, PlanTransformData &view) const;
    // Find or create the entry (with the defaults), then set its position (marked saved) or zoom.
    void setViewPosition(qint32 objectId, const QPointF &position);
    void setViewZoom(qint32 objectId, qint32 zoom);

private:
    std::map<qint32, PlanTransformData> m_views;
};
