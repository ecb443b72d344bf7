#pragma once

#include "gui_kit/objectmanagementwidget.h"

class ArchiveObjectSortFilterModel;
class PanoramaModel;

// The "Manage Panoramas..." popover: the location's panoramas by name, filtered, opened as tabs
// (through the tab bar model the panorama view gives it), deleted together in one undo step, and
// duplicated one at a time. GUI thread only.
class PanoramaManagementWidget : public ObjectManagementWidget
{
    Q_OBJECT

public:
    // The panorama model is not owned.
    explicit PanoramaManagementWidget(PanoramaModel *panoramas, QWidget *parent = nullptr);
    ~PanoramaManagementWidget() override;

Q_SIGNALS:
    void panoramaSelected(Archive::ObjectId panoramaId);

protected:
    QString title() const override;
    uint idForIndex(const QModelIndex &index) const override;
    void deleteObjects(const bitvector &ids) override;
    void duplicateObjects(const bitvector &ids) override;
    void activate(const QModelIndex &index) override;

private:
    ArchiveObjectSortFilterModel *m_sorted;
};
