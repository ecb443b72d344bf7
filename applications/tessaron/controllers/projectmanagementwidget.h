#pragma once

#include "gui_kit/objectmanagementwidget.h"

class ArchiveObjectSortFilterModel;
class ProjectModel;

// The list of the location's imported projects in the projects view's "Manage Projects"
// popover: projects are listed by name, filtered and deleted here, never opened or duplicated.
class ProjectManagementWidget : public ObjectManagementWidget
{
    Q_OBJECT

public:
    // The project model is not owned.
    explicit ProjectManagementWidget(ProjectModel *projects, QWidget *parent = nullptr);
    ~ProjectManagementWidget() override;

protected:
    QString title() const override;
    uint idForIndex(const QModelIndex &index) const override;
    void deleteObjects(const bitvector &ids) override;
    void activate(const QModelIndex &index) override;

private:
    ArchiveObjectSortFilterModel *m_sorted;
};
