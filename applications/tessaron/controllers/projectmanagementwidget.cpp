/*
 * Fits the project list into the general object management widget: projects pass through a sorting
 * proxy, and the ids the base class works with are read from the rows' id role. Deletion goes to
 * the undo controller as one command for the whole set.
 */
#include "controllers/projectmanagementwidget.h"

#include "controllers/projectmodel.h"

#include "commands/deletedraftelprojectscommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/archiveobjectsortfiltermodel.h"

namespace {
// The project array hands out no more ids than this.
constexpr uint projectCapacity = 200;
} // namespace

ProjectManagementWidget::ProjectManagementWidget(ProjectModel *projects, QWidget *parent)
    : ObjectManagementWidget(projectCapacity, parent)
    , m_sorted(new ArchiveObjectSortFilterModel(this))
{
    setActionVisible(DuplicateOffered, false);
    // Keeps rows in order as projects are added or renamed, not just at the sort below.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setSourceModel(projects);
    m_sorted->sort(0, Qt::AscendingOrder);
    setSourceModel(m_sorted);
}

ProjectManagementWidget::~ProjectManagementWidget() = default;

QString ProjectManagementWidget::title() const
{
    return tr("Project");
}

uint ProjectManagementWidget::idForIndex(const QModelIndex &index) const
{
    bool ok = false;
    const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
    // A row without an id must not stand for project 0.
    return ok ? id : Archive::NoObject;
}

void ProjectManagementWidget::deleteObjects(const bitvector &ids)
{
    // An empty selection must not reach the undo controller as a command.
    if (ids.none())
        return;
    UndoController::instance()->pushIfExecutable(new DeleteDraftelProjectsCommand(ids));
}

void ProjectManagementWidget::activate(const QModelIndex &)
{
}
