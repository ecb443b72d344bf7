/*
 * Shows the panorama rows through a sorting proxy in the shared management list and turns the
 * user's picks into undo commands or a selection signal. Rows reach this code as proxy indexes, so
 * ids are read through the index's data, and deletes and duplicates arrive as bit sets of those
 * ids.
 */
#include "panorama/panoramamanagementwidget.h"

#include "commands/deletepanoramascommand.h"
#include "commands/duplicatepanoramacommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/archiveobjectsortfiltermodel.h"
#include "gui_kit/popover.h"
#include "panorama/panoramamodel.h"

namespace {

// The panorama array hands out no more ids than this.
constexpr uint PanoramaCapacity = 50;

} // namespace

PanoramaManagementWidget::PanoramaManagementWidget(PanoramaModel *panoramas, QWidget *parent)
    : ObjectManagementWidget(PanoramaCapacity, parent)
    , m_sorted(new ArchiveObjectSortFilterModel(this))
{
    // With dynamic sorting a renamed or added panorama moves to its place without another call to
    // sort.
    m_sorted->setDynamicSortFilter(true);
    m_sorted->setSourceModel(panoramas);
    m_sorted->sort(0, Qt::AscendingOrder);
    setSourceModel(m_sorted);
}

PanoramaManagementWidget::~PanoramaManagementWidget() = default;

QString PanoramaManagementWidget::title() const
{
    return tr("Panorama");
}

uint PanoramaManagementWidget::idForIndex(const QModelIndex &index) const
{
    bool ok = false;
    const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
    // A row without an id must not stand for panorama 0.
    return ok ? id : Archive::NoObject;
}

void PanoramaManagementWidget::deleteObjects(const bitvector &ids)
{
    if (ids.none())
        return;
    UndoController::instance()->pushIfExecutable(new DeletePanoramasCommand(ids));
}

void PanoramaManagementWidget::duplicateObjects(const bitvector &ids)
{
    // The command takes one id, so with several bits set find_first would silently pick the
    // lowest.
    if (ids.count() != 1)
        return;
    if (UndoController::instance()->pushIfExecutable(new DuplicatePanoramaCommand(qint32(ids.find_first()))))
        Popover::closePopoversUpTo(this);
}

void PanoramaManagementWidget::activate(const QModelIndex &index)
{
    const uint id = idForIndex(index);
    if (id != Archive::NoObject)
        Q_EMIT panoramaSelected(Archive::ObjectId(id));
}
