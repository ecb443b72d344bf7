#pragma once

#include "gui_kit/archivetabbarmodel.h"

// The tabs of the open panoramas above the panorama canvas: a mirror of the location's panorama
// view state (object viewStateId of array 7). Every user action on the bar becomes a tab-state
// edit (TabStateEdits), which leaves no undo step; renaming a tab renames the panorama, one undo
// step. The owner calls setObjectTabs with the stored tabs whenever the state changes, and that
// is the only place the tab list changes. GUI thread only.
class PanoramaTabBarModel : public ArchiveTabBarModel
{
    Q_OBJECT

public:
    explicit PanoramaTabBarModel(QObject *parent = nullptr);

    void removeOtherTabs(int index) override;
    void moveTab(int from, int to) override;
    QString tabText(int index, bool *isPlaceholder = nullptr) const override;
    void setTabText(int index, const QString &text) override;
    bool canRenameTab(int index) const override;

    void appendObjectTab(Archive::ObjectId id) override;
    void insertObjectTab(int position, Archive::ObjectId id) override;
    void removeObjectTab(Archive::ObjectId id) override;
    void removeAllObjectTabs(bool persistent) override;
    void setCurrentObject(Archive::ObjectId id) override;
    QString objectTabText(Archive::ObjectId id) const override;

    // The panorama view state in array 7.
    const Archive::ObjectId viewStateId = 0;

private:
    bool isTab(int index) const { return index >= 0 && index < count(); }
};
