/*
 * Builds the tree of contents that imported projects offer, filters it and starts drags from it.
 * Rows nest as project, matrix group, matrix, or as project, controller group, controller, content
 * target; projectIdOf() climbs by these depths, and the code that looks up rows relies on the
 * matrix group coming before the controller group. Ids, types and sizes are kept in item roles, so
 * a drag needs no database. The view asks its model for the payload, and the filter proxy passes
 * that on to mimeData() here. OnPanoramaRole starts false and is read by both the drag and the
 * filter.
 */
#include "panorama/projectcontentsmodel.h"

#include "gui_kit/accessibleitemviewcontainer.h"
#include "lx_objects/composition.h"
#include "lx_objects/contenttarget.h"
#include "lx_objects/controller.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/pixelmatrix.h"
#include "model/displaynames.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/panoramacontentinstance.h"
#include "model/project.h"
#include "panorama/projectcontentdata.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <QCoreApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QUuid>

using namespace ProjectContents;

namespace {

// Controller kinds that play video, and so have compositions to place.
constexpr quint8 VideoControllerKinds[] = {4, 5};
// The model suffix of controller names is left out.
constexpr quint8 NoModelSuffix = 3;

// The group rows read as the dock names them, so they are the dock's texts.
const char *const PixelMatricesText = QT_TRANSLATE_NOOP("ProjectContentsWidget", "Pixel Matrices");
const char *const ControllersText = QT_TRANSLATE_NOOP("ProjectContentsWidget", "Controllers");

// The context must be the one given to QT_TRANSLATE_NOOP above, or the lookup finds no
// translation.
QString dockText(const char *text)
{
    return QCoreApplication::translate("ProjectContentsWidget", text);
}

// Gives -1 both for a uuid the store does not know and for an index whose database does not exist,
// so callers need only test the sign.
qint32 importedDatabase(const QUuid &uuid)
{
    const qint32 database = DraftelProjectStore::instance()->projectIndex(uuid);
    return database >= 0 && Archive::databaseExists(database) ? database : -1;
}

QString targetText(quint32 compositionId, int target, qint32 database)
{
    return Vesk::compositionName(qint32(compositionId), false, nullptr, database) + QStringLiteral(" - ") +
           contentTargetName(target);
}

QString controllerText(quint32 controllerId, qint32 database)
{
    return controllerDisplayName(int(controllerId), true, NoModelSuffix, nullptr, database);
}

// Sets only what all rows share. A role the caller leaves out reads as an invalid QVariant, which
// toUInt() and toInt() turn into 0.
QStandardItem *makeRow(const QString &text, int kind, const QIcon &icon)
{
    auto *row = new QStandardItem(icon, text);
    row->setEditable(false);
    row->setData(kind, KindRole);
    row->setData(false, OnPanoramaRole);
    // Every row may start a drag: the model decides what, if anything, it carries.
    row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
    return row;
}

QStandardItem *makeGroup(const QString &text, int kind, const QIcon &icon)
{
    QStandardItem *row = makeRow(text, kind, icon);
    row->setData(NotPlaceable, ContentTypeRole);
    row->setData(-1, ObjectIdRole);
    row->setData(-1, SourceIdRole);
    return row;
}

bool isVideoController(const Controller &controller)
{
    for (const quint8 kind : VideoControllerKinds)
        if (controller.kind() == kind)
            return true;
    return false;
}

} // namespace

QIcon ProjectContents::themeIcon(const char *path)
{
    const QString file = QString::fromLatin1(path);
    return QFile::exists(file) ? QIcon(file) : QIcon();
}

ProjectContentsItemModel::ProjectContentsItemModel(QObject *parent) : QStandardItemModel(parent)
{
    setColumnCount(1);
}

QStringList ProjectContentsItemModel::mimeTypes() const
{
    return {ProjectContentData::mimeType()};
}

// Climbs a fixed number of parents by kind: a matrix is 2 below its project (group, project), a
// content target 3 (controller, group, project). The result is 64 bits wide so that every 32-bit
// id fits beside the -1 for rows that cannot be placed.
qint64 ProjectContentsItemModel::projectIdOf(const QStandardItem *row)
{
    if (!row)
        return -1;
    int up = 0;
    switch (row->data(KindRole).toInt()) {
    case PixelMatrixKind:
        up = 2;
        break;
    case ContentTargetKind:
        up = 3;
        break;
    default:
        return -1;
    }
    const QStandardItem *project = row;
    for (int i = 0; i < up && project; ++i)
        project = project->parent();
    if (!project || project->data(KindRole).toInt() != ProjectKind)
        return -1;
    return qint64(project->data(SourceIdRole).toUInt());
}

// The caller owns the returned object. Several selected rows give null rather than the first one's
// payload, since the payload has room for one content.
QMimeData *ProjectContentsItemModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.size() != 1)
        return nullptr;
    const QStandardItem *row = itemFromIndex(indexes.first());
    if (!row || row->data(ContentTypeRole).toUInt() == NotPlaceable || row->data(OnPanoramaRole).toBool())
        return nullptr;
    // A project row has no ContentTypeRole, so its type reads as 0 and passes the test above; the
    // -1 from projectIdOf() is what stops it here.
    const qint64 projectId = projectIdOf(row);
    if (projectId < 0)
        return nullptr;
    ProjectContentData data;
    data.projectId = quint32(projectId);
    data.contentType = row->data(ContentTypeRole).toUInt();
    const QSize size = row->data(DefaultSizeRole).toSize();
    data.width = size.width();
    data.height = size.height();
    data.objectId = row->data(ObjectIdRole).toUInt();
    auto *mime = new QMimeData;
    mime->setData(ProjectContentData::mimeType(), data.payload());
    return mime;
}

QStandardItem *ProjectContentsItemModel::addProject(const Vesk::Project &project)
{
    // QStandardItemModel::clear() also drops the columns, so a cleared model gets its one column
    // back before rows are added.
    if (columnCount() == 0)
        setColumnCount(1);
    QStandardItem *row = makeRow(project.name(), ProjectKind, absentIcon);
    // On a project row ObjectIdRole holds the uuid, not a number: relabel() needs it to find the
    // database. SourceIdRole holds the id in the location, by which projectRow() searches.
    row->setData(project.projectUuid(), ObjectIdRole);
    row->setData(quint32(project.objectId()), SourceIdRole);
    // The row must be in the model before it is filled, because addProjectContents() removes an
    // empty one by its row number. After a false result the pointer is dangling.
    invisibleRootItem()->appendRow(row);
    return addProjectContents(project, row) ? row : nullptr;
}

// Reads matrices first, then controllers, then compositions: the groups get their order from this,
// and a composition can only be hung under a controller row that already exists. Without a loaded
// database nothing is added and the row is removed.
bool ProjectContentsItemModel::addProjectContents(const Vesk::Project &project, QStandardItem *projectRow)
{
    const qint32 database = importedDatabase(project.projectUuid());
    if (database >= 0) {
        Archive::TypedIterator<PixelMatrix> matrices(Archive::objectIterator(DraftelArray::PixelMatrix, database));
        QStandardItem *matrixGroup = nullptr;
        while (matrices.next()) {
            const PixelMatrix &matrix = *matrices.current();
            // The group is made with the first matrix, so a project without matrices gets no empty
            // group. Its controller group is then both first and last child.
            if (!matrixGroup) {
                matrixGroup = makeGroup(dockText(PixelMatricesText), PixelMatrixGroupKind, absentIcon);
                projectRow->appendRow(matrixGroup);
            }
            const quint32 id = quint32(matrix.objectId());
            QStandardItem *row =
                makeRow(pixelMatrixDisplayName(int(id), nullptr, database), PixelMatrixKind, absentIcon);
            row->setData(quint32(Vesk::PanoramaContentInstance::PixelMatrixKind), ContentTypeRole);
            row->setData(matrix.size, DefaultSizeRole);
            row->setData(id, ObjectIdRole);
            row->setData(id, SourceIdRole);
            matrixGroup->appendRow(row);
        }

        Archive::TypedIterator<Controller> controllers(Archive::objectIterator(DraftelArray::Controller, database));
        QStandardItem *controllerGroup = nullptr;
        bool anyController = false;
        while (controllers.next()) {
            const Controller &controller = *controllers.current();
            if (!controllerGroup) {
                anyController = true;
                controllerGroup = makeGroup(dockText(ControllersText), ControllerGroupKind, absentIcon);
                projectRow->appendRow(controllerGroup);
            }
            if (!isVideoController(controller))
                continue;
            const quint32 id = quint32(controller.objectId());
            QStandardItem *row = makeRow(controllerText(id, database), ControllerKind, absentIcon);
            row->setData(NotPlaceable, ContentTypeRole);
            row->setData(id, SourceIdRole);
            controllerGroup->appendRow(row);
        }
        // removeRow() deletes the group, so controllerGroup must not be used after this; the loop
        // below finds the group again by its position. This happens when no controller is of a
        // video kind.
        if (controllerGroup && controllerGroup->rowCount() == 0)
            projectRow->removeRow(controllerGroup->row());

        // True for a controller of any kind, so the controller group may be gone again by now.
        // With one matrix and one controller of kind 2, the last child is the matrix group, and
        // the kind test in the loop skips each composition.
        if (anyController) {
            Archive::TypedIterator<Composition> compositions(
                Archive::objectIterator(DraftelArray::Composition, database));
            while (compositions.next()) {
                const Composition &composition = *compositions.current();
                // The controller group is the project row's last child, when there is one.
                QStandardItem *group =
                    projectRow->rowCount() ? projectRow->child(projectRow->rowCount() - 1) : nullptr;
                if (!group || group->data(KindRole).toInt() != ControllerGroupKind)
                    continue;
                QStandardItem *controllerRow = nullptr;
                // compositionValue is compared with the controller's id. Controllers of other
                // kinds have no row, so their compositions find none and are left out.
                for (int i = 0; i < group->rowCount() && !controllerRow; ++i) {
                    QStandardItem *child = group->child(i);
                    if (child->data(KindRole).toInt() == ControllerKind &&
                        child->data(SourceIdRole).toUInt() == composition.compositionValue)
                        controllerRow = child;
                }
                if (!controllerRow)
                    continue;
                const quint32 id = quint32(composition.objectId());
                // The slot number becomes the content type, and both id roles hold the
                // composition: slot 3 of composition 5 gives type 3 and ids 5 and 5. One
                // composition's rows are appended in an unbroken run, which the dock's row lookup
                // depends on.
                for (int target = 0; target < 8; ++target) {
                    const ContentTarget *content = composition.contentTarget(quint8(target));
                    if (!content)
                        continue;
                    QStandardItem *row = makeRow(targetText(id, target, database), ContentTargetKind, absentIcon);
                    row->setData(quint32(target), ContentTypeRole);
                    row->setData(content->size, DefaultSizeRole);
                    row->setData(id, ObjectIdRole);
                    row->setData(id, SourceIdRole);
                    controllerRow->appendRow(row);
                }
            }
        }
    }
    // Controller rows count even without targets, so a project with one video controller and no
    // composition keeps its row.
    if (projectRow->rowCount() > 0)
        return true;
    removeRow(projectRow->row());
    return false;
}

QStandardItem *ProjectContentsItemModel::projectRow(quint32 projectId) const
{
    for (int i = 0; i < rowCount(); ++i) {
        QStandardItem *row = item(i);
        if (row && row->data(SourceIdRole).toUInt() == projectId)
            return row;
    }
    return nullptr;
}

// Changes texts only, so rows, marks and item pointers held elsewhere stay valid. Group titles are
// translated even when the project's database is gone; rows named from that database then keep
// their old text.
void ProjectContentsItemModel::relabel()
{
    for (int p = 0; p < rowCount(); ++p) {
        QStandardItem *project = item(p);
        const qint32 database = importedDatabase(project->data(ObjectIdRole).toUuid());
        for (int g = 0; g < project->rowCount(); ++g) {
            QStandardItem *group = project->child(g);
            const int groupKind = group->data(KindRole).toInt();
            if (groupKind == PixelMatrixGroupKind)
                group->setText(dockText(PixelMatricesText));
            else if (groupKind == ControllerGroupKind)
                group->setText(dockText(ControllersText));
            if (database < 0)
                continue;
            for (int r = 0; r < group->rowCount(); ++r) {
                QStandardItem *row = group->child(r);
                const quint32 source = row->data(SourceIdRole).toUInt();
                const int kind = row->data(KindRole).toInt();
                if (kind == PixelMatrixKind) {
                    row->setText(pixelMatrixDisplayName(int(source), nullptr, database));
                } else if (kind == ControllerKind) {
                    row->setText(controllerText(source, database));
                    for (int t = 0; t < row->rowCount(); ++t) {
                        QStandardItem *target = row->child(t);
                        target->setText(targetText(target->data(SourceIdRole).toUInt(),
                                                   int(target->data(ContentTypeRole).toUInt()), database));
                    }
                }
            }
        }
    }
}

ProjectContentsFilterModel::ProjectContentsFilterModel(QObject *parent) : QSortFilterProxyModel(parent)
{
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

void ProjectContentsFilterModel::setHideUnused(bool hide)
{
    m_hideUnused = hide;
    invalidate();
}

// Recurses so that an accepted descendant keeps its ancestors visible. It does not work downwards:
// a search that matches only a group's title shows the group without its children.
bool ProjectContentsFilterModel::filterAcceptsRow(int row, const QModelIndex &parent) const
{
    const QRegExp pattern = filterRegExp();
    if (pattern.isEmpty() && !m_hideUnused)
        return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    const QModelIndex index = sourceModel()->index(row, filterKeyColumn(), parent);
    if (!index.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(row, parent);
    const int children = sourceModel()->rowCount(index);
    for (int i = 0; i < children; ++i)
        if (filterAcceptsRow(i, index))
            return true;
    // With both filters on, one and the same row must match the text and be marked. For "wall", an
    // unplaced "Wall 1" goes, while a placed "Wall 1" stays together with its group and project.
    const bool matches = pattern.isEmpty() || index.data(filterRole()).toString().contains(pattern);
    return m_hideUnused ? matches && index.data(OnPanoramaRole).toBool() : matches;
}

ProjectContentsItemView::ProjectContentsItemView(QWidget *parent) : QTreeView(parent)
{
    connect(this, &QTreeView::expanded, this, &ProjectContentsItemView::expandSingleChildren);
}

// Expanding a child emits expanded() again, which is connected to this slot, so a chain opens step
// by step until a row has no children or several. Opening a project whose only group holds three
// matrices opens the group and stops there.
void ProjectContentsItemView::expandSingleChildren(const QModelIndex &index)
{
    QAbstractItemModel *m = model();
    if (!m)
        return;
    const int children = m->rowCount(index);
    for (int i = 0; i < children; ++i) {
        const QModelIndex child = m->index(i, 0, index);
        if (m->rowCount(child) == 1)
            expand(child);
    }
    if (children == 1)
        expand(m->index(0, 0, index));
}

// The selected indexes belong to the view's current model, so they must be passed to that model
// and not to the source behind a proxy. The caller owns the result.
QMimeData *ProjectContentsItemView::dragData() const
{
    QAbstractItemModel *m = model();
    return m ? m->mimeData(selectedIndexes()) : nullptr;
}

void ProjectContentsItemView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // QTreeView's own would name its table cell, which this tree's interface does not have.
    QAbstractItemView::currentChanged(current, previous);
    AccessibleItemViewContainer::announceCurrent(this, current);
}

// Goes past QTreeView's version to the base class, as currentChanged() does: the selection is
// still repainted, without the accessibility event for a table cell.
void ProjectContentsItemView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QAbstractItemView::selectionChanged(selected, deselected);
}

// Rows carry the drag flag whether or not they have a payload, so a drag may begin on a group and
// must end here. QDrag takes over the data, and exec() returns only when the drag is over.
void ProjectContentsItemView::startDrag(Qt::DropActions supportedActions)
{
    QMimeData *data = dragData();
    if (!data)
        return;
    auto *drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(supportedActions);
}
