#pragma once

#include "archive/objectbase.h"

#include <QPointF>

// The small edits of a stored tab state (array 7 "user_interface_state" of the open location):
// which objects are open as tabs, which is current, and the saved zoom and centre of each plan.
// They leave no undo step, yet each one that commits marks the location modified. Each tests its
// precondition against the committed state first and does nothing when it does not hold; the
// tab rules themselves are AbstractTabBarState's, shared with the undoable commands.
//
// A missing state object (no location, or a damaged one) or a failing commit changes nothing and
// is reported once in the debug output. Called while this thread's edit context is open or while
// it delivers the location's change signals, an edit is posted to run after that, never nested.
// GUI thread only.
namespace TabStateEdits {

void appendTab(Archive::ObjectId stateId, quint32 id);
void insertTab(Archive::ObjectId stateId, int position, quint32 id);
void removeTab(Archive::ObjectId stateId, quint32 id);
// Positions; a drag over several tabs exchanges its two ends.
void swapTabs(Archive::ObjectId stateId, quint32 from, quint32 to);
void keepOnlyTab(Archive::ObjectId stateId, quint32 id);
void clearTabs(Archive::ObjectId stateId);
void setCurrentTab(Archive::ObjectId stateId, quint32 id);
// These two need a state that keeps plan views (an AbstractPlanState).
void setPlanViewCentre(Archive::ObjectId stateId, quint32 id, const QPointF &centre);
void setPlanViewZoom(Archive::ObjectId stateId, quint32 id, qint32 zoom);

} // namespace TabStateEdits
