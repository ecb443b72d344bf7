/*
 * Ties the tree of project contents to the current panorama: it records which rows are placed,
 * mirrors the selection to and from the canvas and turns the user's actions into commands on the
 * undo stack. m_placements leads from an instance id to its row and panorama, m_byRow from
 * panorama and row back to instance ids, and the two must change together. Both hold plain
 * pointers to model rows, so entries have to go before the model deletes a row. The marks are
 * derived from m_placements and m_currentPanorama and are refreshed when either changes. Stored
 * changes come in through the on...Change() methods.
 */
#include "panorama/projectcontentswidget.h"

#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/deletepanoramacontentinstancescommand.h"
#include "commands/sendcontentinstancetobackcommand.h"
#include "commands/sendcontentinstancetofrontcommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/focusmark.h"
#include "gui_kit/searchfield.h"
#include "lx_objects/composition.h"
#include "lx_objects/draftellayout.h"
#include "lx_objects/pixelmatrix.h"
#include "model/draftelprojectstore.h"
#include "model/draftelprojectstoreholder.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/projectcontentsmodel.h"
#include "panorama/showdatabaseopen.h"
#include "utils/messageprompt.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectiterator.h"
#include "archive/typediterator.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

using namespace ProjectContents;

namespace {

QAction *makeAction(QObject *parent, const char *icon, bool enabled)
{
    auto *action = new QAction(themeIcon(icon), QString(), parent);
    action->setEnabled(enabled);
    return action;
}

// No Kind has the value -1, so a null row fails each comparison and callers need no test of their
// own.
int kindOf(const QStandardItem *row)
{
    return row ? row->data(KindRole).toInt() : -1;
}

qint32 importedDatabase(const QUuid &uuid)
{
    const qint32 database = DraftelProjectStore::instance()->projectIndex(uuid);
    return database >= 0 && Archive::databaseExists(database) ? database : -1;
}

// Every row of the tree below parent, depth first.
void forEachRow(QStandardItem *parent, const std::function<void(QStandardItem *)> &visit)
{
    // The visitor may change a row's data but must not remove the row, since the walk goes on into
    // its children.
    for (int i = 0; i < parent->rowCount(); ++i) {
        QStandardItem *row = parent->child(i);
        visit(row);
        forEachRow(row, visit);
    }
}

// A row counts as below itself, so the project's own row is covered as well.
bool isBelow(const QStandardItem *row, const QStandardItem *ancestor)
{
    for (; row; row = row->parent())
        if (row == ancestor)
            return true;
    return false;
}

} // namespace

// m_selection works on the filter's indexes, so anything that leads to a model row must first be
// mapped to the source. Actions are made without text; retranslate() names them at the end, once
// all of them exist.
ProjectContentsWidget::ProjectContentsWidget(QWidget *parent)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
    , m_model(new ProjectContentsItemModel(this))
    , m_filter(new ProjectContentsFilterModel(this))
    , m_selection(new QItemSelectionModel(m_filter, this))
    , m_view(new ProjectContentsItemView(this))
    , m_search(new SearchField(this))
{
    setMinimumWidth(200);
    m_model->absentIcon = themeIcon("vlmr:/icons/project_content_absent.svg");
    m_model->presentIcon = themeIcon("vlmr:/icons/project_content_present.svg");

    // These actions are shared with other parts of the editor, so this widget connects to them and
    // sets their state but does not hold them as its own members.
    PanoramaEditorActions &shared = panoramaEditorActions();
    shared.create(this);
    m_add = makeAction(this, "vlmr:/icons/add.svg", false);
    m_add->setObjectName(QStringLiteral("addToPanoramaAction"));
    if (shared.removeFromPanorama) {
        shared.removeFromPanorama->setIcon(themeIcon("vlmr:/icons/remove.svg"));
        shared.removeFromPanorama->setEnabled(false);
        connect(shared.removeFromPanorama, &QAction::triggered, this, &ProjectContentsWidget::removeFromPanorama);
    }
    m_expandAll = makeAction(this, "vlmr:/icons/expand_all.svg", true);
    m_expandGroups = makeAction(this, "vlmr:/icons/expand_groups.svg", true);
    m_collapseAll = makeAction(this, "vlmr:/icons/collapse_all.svg", true);
    if (shared.sendToBack) {
        shared.sendToBack->setEnabled(false);
        connect(shared.sendToBack, &QAction::triggered, this, &ProjectContentsWidget::sendToBack);
    }
    if (shared.sendToFront) {
        shared.sendToFront->setEnabled(false);
        connect(shared.sendToFront, &QAction::triggered, this, &ProjectContentsWidget::sendToFront);
    }
    m_hideUnused = makeAction(this, "vlmr:/icons/hide_unused_rows.svg", true);
    m_hideUnused->setCheckable(true);
    connect(m_add, &QAction::triggered, this, &ProjectContentsWidget::addToPanorama);
    connect(m_expandAll, &QAction::triggered, m_view, &QTreeView::expandAll);
    // Opens top-level rows only. The view may still open more by itself where a project has a
    // single group.
    connect(m_expandGroups, &QAction::triggered, this, [this] {
        for (int i = 0; i < m_filter->rowCount(); ++i)
            m_view->expand(m_filter->index(i, 0));
    });
    connect(m_collapseAll, &QAction::triggered, m_view, &QTreeView::collapseAll);
    connect(m_hideUnused, &QAction::toggled, this, [this](bool on) {
        m_filter->setHideUnused(on);
        updateActions();
    });

    m_model->setColumnCount(1);
    m_filter->setSourceModel(m_model);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    connect(m_selection, &QItemSelectionModel::selectionChanged, this, &ProjectContentsWidget::onSelectionChanged);

    m_view->setObjectName(QStringLiteral("projectContentsView"));
    m_view->setModel(m_filter);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Must follow setModel(), which gives the view a new selection model and would replace this
    // one.
    m_view->setSelectionModel(m_selection);
    m_view->setHeaderHidden(true);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(false);
    m_view->setFrameShape(QFrame::NoFrame);
    showFocusMark(m_view);
    m_view->setDropIndicatorShown(false);
    m_view->setExpandsOnDoubleClick(true);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->installEventFilter(this);

    m_search->setObjectName(QStringLiteral("projectContentsSearch"));
    // The typed text is used as a regular expression, so "wall|floor" finds rows with either word.
    connect(m_search, &QLineEdit::textChanged, m_filter, qOverload<const QString &>(&QSortFilterProxyModel::setFilterRegExp));

    auto *buttons = new QWidget(this);
    auto *row = new QHBoxLayout(buttons);
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    row->setContentsMargins(spacing, 0, spacing, 0);
    row->addStretch();
    const std::pair<const char *, QAction *> shown[] = {
        {"addToPanoramaButton", m_add},       {"removeFromPanoramaButton", shared.removeFromPanorama},
        {"expandAllButton", m_expandAll},     {"expandGroupsButton", m_expandGroups},
        {"collapseAllButton", m_collapseAll}, {"hideUnusedRowsButton", m_hideUnused},
    };
    for (const auto &[name, action] : shown) {
        auto *button = new QToolButton(buttons);
        button->setObjectName(QString::fromLatin1(name));
        button->setDefaultAction(action);
        row->addWidget(button);
    }
    row->addStretch();
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addWidget(buttons);
    layout->addLayout(top);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);
    retranslate();
}

ProjectContentsWidget::~ProjectContentsWidget() = default;

// Only actions with a button here get a tooltip; the two order actions appear in menus. Row names
// come from the model's relabel(), which does nothing yet when the constructor calls this.
void ProjectContentsWidget::retranslate()
{
    const auto set = [](QAction *action, const QString &text, bool tip) {
        if (!action)
            return;
        action->setText(text);
        if (tip)
            action->setToolTip(text);
    };
    PanoramaEditorActions &shared = panoramaEditorActions();
    set(m_add, tr("Add to Panorama"), true);
    set(shared.removeFromPanorama, tr("Remove from Panorama"), true);
    set(m_expandAll, tr("Expand All"), true);
    set(m_expandGroups, tr("Expand Groups"), true);
    set(m_collapseAll, tr("Collapse All"), true);
    set(m_hideUnused, tr("Hide Unused Rows"), true);
    set(shared.sendToBack, tr("Send to Back"), false);
    set(shared.sendToFront, tr("Send to Front"), false);
    m_view->setAccessibleName(tr("Project Contents"));
    m_model->relabel();
}

void ProjectContentsWidget::projectOpened()
{
    if (!showDatabaseOpen())
        return;
    // Rows must exist before the instances are indexed, because indexing looks up each instance's
    // row. Passing false leaves out the pass per project, as one pass over all instances follows
    // below.
    Archive::TypedIterator<Vesk::Project> projects(Archive::objectIterator(Vesk::ShowArray::Project, 0));
    while (projects.next())
        addProject(*projects.current(), false);
    expandAllIfSingleProject();
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = Archive::findObject(
        Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    // Without a stored view state no panorama is current; -1 then keeps Add disabled and matches
    // no row's placements.
    m_currentPanorama = state.isValid() ? state->currentTab() : -1;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> instances(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (instances.next())
        indexInstance(*instances.current());
    refreshPanoramaMarks();
    updateActions();
}

void ProjectContentsWidget::projectClosed()
{
    // The maps go first, since clearing the model deletes the rows they point to.
    m_placements.clear();
    m_byRow.clear();
    m_model->clear();
    m_model->setColumnCount(1);
    m_currentPanorama = -1;
    updateActions();
}

// The selection mode only stops the user from selecting; selectContent() writes to the selection
// model directly and still follows the canvas. The actions are held back by m_readOnly itself.
void ProjectContentsWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    updateActions();
}

void ProjectContentsWidget::expandAllIfSingleProject()
{
    if (m_model->rowCount() == 1)
        m_view->expandAll();
}

// With index set, instances already stored are bound to the new rows. This is needed when a
// project's rows are rebuilt although its instances have not changed; otherwise the placements
// would stay lost.
void ProjectContentsWidget::addProject(const Vesk::Project &project, bool index)
{
    if (!m_model->addProject(project) || !index)
        return;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> instances(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (instances.next())
        if (instances.current()->projectId() == project.objectId())
            indexInstance(*instances.current());
    refreshPanoramaMarks();
}

// Forgets each placement on the project's rows, and only then removes the rows. Placements that
// have no row are kept, as they point to nothing that goes away.
void ProjectContentsWidget::removeProject(quint32 projectId)
{
    QStandardItem *project = m_model->projectRow(projectId);
    if (!project)
        return;
    for (auto it = m_placements.begin(); it != m_placements.end();) {
        if (it->second.row && isBelow(it->second.row, project)) {
            m_byRow[{it->second.panorama, it->second.row}].erase(it->first);
            it = m_placements.erase(it);
        } else {
            ++it;
        }
    }
    // The loop above only empties the sets. This pass drops their keys, which still hold pointers
    // to rows about to be deleted.
    for (auto it = m_byRow.begin(); it != m_byRow.end();)
        it = it->second.empty() ? m_byRow.erase(it) : std::next(it);
    m_model->removeRow(project->row());
}

// Finds the row by the order in which the model builds the tree: the matrix group is the first
// child, the controller group the last. A project with a single group has it in both places, so
// the kind is tested each time. Null means the content has no row, for example because its project
// is not loaded.
QStandardItem *ProjectContentsWidget::rowOf(const Vesk::PanoramaContentInstance &instance) const
{
    const quint8 kind = instance.contentKind();
    if (kind == Vesk::PanoramaContentInstance::NoContentKind)
        return nullptr;
    QStandardItem *project = m_model->projectRow(quint32(instance.projectId()));
    if (!project || project->rowCount() == 0)
        return nullptr;
    if (kind == Vesk::PanoramaContentInstance::PixelMatrixKind) {
        QStandardItem *group = project->child(0);
        if (kindOf(group) != PixelMatrixGroupKind)
            return nullptr;
        for (int i = 0; i < group->rowCount(); ++i) {
            QStandardItem *row = group->child(i);
            if (kindOf(row) == PixelMatrixKind && row->data(SourceIdRole).toUInt() == instance.pixelMatrixId())
                return row;
        }
        return nullptr;
    }
    QStandardItem *group = project->child(project->rowCount() - 1);
    if (kindOf(group) != ControllerGroupKind)
        return nullptr;
    for (int c = 0; c < group->rowCount(); ++c) {
        QStandardItem *controller = group->child(c);
        if (kindOf(controller) != ControllerKind)
            continue;
        // The outer loop seeks the composition's first target, the inner one goes on from there
        // with the same t. With rows 5/0, 5/1, 7/0 (composition/target), target 2 of composition 5
        // starts at 5/0, meets 7/0 and gives null. No other controller is searched, as the model
        // puts a composition under one only.
        for (int t = 0; t < controller->rowCount(); ++t) {
            if (controller->child(t)->data(SourceIdRole).toUInt() != instance.compositionId())
                continue;
            // The composition's targets follow one another.
            for (; t < controller->rowCount(); ++t) {
                QStandardItem *row = controller->child(t);
                if (row->data(ObjectIdRole).toUInt() != instance.compositionId())
                    return nullptr;
                if (row->data(ContentTypeRole).toUInt() == kind)
                    return row;
            }
            return nullptr;
        }
    }
    return nullptr;
}

void ProjectContentsWidget::indexInstance(const Vesk::PanoramaContentInstance &instance)
{
    if (instance.contentKind() == Vesk::PanoramaContentInstance::NoContentKind)
        return;
    // An instance may be indexed again with another row or panorama. Dropping the old entry first
    // keeps its id from staying behind under the old key in m_byRow.
    unindexInstance(quint32(instance.objectId()));
    const Placement placement{rowOf(instance), qint32(instance.panoramaId())};
    m_placements[quint32(instance.objectId())] = placement;
    m_byRow[{placement.panorama, placement.row}].insert(quint32(instance.objectId()));
}

void ProjectContentsWidget::unindexInstance(quint32 instanceId)
{
    const auto found = m_placements.find(instanceId);
    if (found == m_placements.end())
        return;
    // The key is built from the m_placements entry, so that entry is erased last.
    const auto key = std::make_pair(found->second.panorama, static_cast<const QStandardItem *>(found->second.row));
    const auto rows = m_byRow.find(key);
    if (rows != m_byRow.end()) {
        rows->second.erase(instanceId);
        if (rows->second.empty())
            m_byRow.erase(rows);
    }
    m_placements.erase(found);
}

// The same content may lie on the panorama more than once; this gives just the first id of the
// set. Only content rows are ever indexed, so groups and projects give -1. The 64-bit result
// leaves room for every 32-bit id beside -1.
qint64 ProjectContentsWidget::instanceIdForRow(const QStandardItem *row) const
{
    if (!row)
        return -1;
    const auto found = m_byRow.find({m_currentPanorama, row});
    return found == m_byRow.end() || found->second.empty() ? -1 : qint64(*found->second.begin());
}

// Role and icon must change together: the filter, the drag and the Add checks read the role, while
// the user sees the icon.
void ProjectContentsWidget::setMark(QStandardItem *row, bool on)
{
    row->setData(on, OnPanoramaRole);
    row->setIcon(on ? m_model->presentIcon : m_model->absentIcon);
}

// Starts from no marks at all and then marks each placed row of the current panorama with all its
// ancestors, so a group or project is marked exactly when something below it is placed.
void ProjectContentsWidget::refreshPanoramaMarks()
{
    forEachRow(m_model->invisibleRootItem(), [this](QStandardItem *row) { setMark(row, false); });
    for (const auto &[id, placement] : m_placements) {
        if (!placement.row || placement.panorama != m_currentPanorama)
            continue;
        for (QStandardItem *row = placement.row; row; row = row->parent())
            setMark(row, true);
    }
    // Whether a row is shown depends on the marks of its descendants too, so the whole filter is
    // run again and not just the changed rows.
    if (m_filter->hideUnused())
        m_filter->invalidate();
}

void ProjectContentsWidget::markOnPanorama(QStandardItem *row, bool on)
{
    if (!row)
        return;
    setMark(row, on);
    for (QStandardItem *ancestor = row->parent(); ancestor; ancestor = ancestor->parent()) {
        // Taking a mark off stops at the first ancestor that still has a marked child, since
        // everything above it stays marked too. With two matrices placed and one removed, the
        // group keeps its mark; when the second goes, group and project lose theirs.
        if (!on) {
            bool stillOn = false;
            for (int i = 0; i < ancestor->rowCount() && !stillOn; ++i)
                stillOn = ancestor->child(i)->data(OnPanoramaRole).toBool();
            if (stillOn)
                return;
        }
        setMark(ancestor, on);
    }
}

QList<QStandardItem *> ProjectContentsWidget::selectedRows() const
{
    QList<QStandardItem *> rows;
    for (const QModelIndex &index : m_selection->selectedRows(0))
        if (QStandardItem *row = m_model->itemFromIndex(m_filter->mapToSource(index)))
            rows << row;
    return rows;
}

// Rows that are groups or are not placed are passed over, not treated as an error, so a mixed
// selection still yields its placed part.
std::set<Archive::ObjectId> ProjectContentsWidget::selectedPlacedInstances() const
{
    std::set<Archive::ObjectId> ids;
    for (const QStandardItem *row : selectedRows()) {
        if (!isPlaceableKind(kindOf(row)))
            continue;
        const qint64 id = instanceIdForRow(row);
        if (id >= 0)
            ids.insert(Archive::ObjectId(id));
    }
    return ids;
}

// Stops at the first row that cannot be placed, so someOn and someOff are complete only while
// placeable holds; callers must test that as well. One placed and one unplaced matrix set both
// flags, which allows neither Add nor Remove.
ProjectContentsWidget::SelectionKind ProjectContentsWidget::selectionKind() const
{
    SelectionKind kind;
    const QList<QStandardItem *> rows = selectedRows();
    kind.rows = rows.size();
    for (const QStandardItem *row : rows) {
        if (!isPlaceableKind(kindOf(row))) {
            kind.placeable = false;
            break;
        }
        (instanceIdForRow(row) >= 0 ? kind.someOn : kind.someOff) = true;
    }
    return kind;
}

// Only placed content rows, and all of them on the current panorama.
bool ProjectContentsWidget::canRemove() const
{
    const SelectionKind kind = selectionKind();
    return !m_readOnly && kind.rows > 0 && kind.placeable && kind.someOn && !kind.someOff;
}

// Add wants exactly one unplaced row, since it places one content at a time. The three shared
// actions follow canRemove() and may be null.
void ProjectContentsWidget::updateActions()
{
    const SelectionKind kind = selectionKind();
    m_add->setEnabled(!m_readOnly && m_currentPanorama >= 0 && kind.rows == 1 && kind.placeable && !kind.someOn);
    const bool placed = canRemove();
    PanoramaEditorActions &shared = panoramaEditorActions();
    for (QAction *action : {shared.removeFromPanorama.data(), shared.sendToFront.data(), shared.sendToBack.data()})
        if (action)
            action->setEnabled(placed);
}

void ProjectContentsWidget::onSelectionChanged()
{
    // The set has a fixed size, so ids from InstanceBits upwards are left out. An emptied
    // selection is sent as well, as an empty set.
    bitvector ids(InstanceBits);
    for (const QStandardItem *row : selectedRows()) {
        if (!isPlaceableKind(kindOf(row)) || !row->data(OnPanoramaRole).toBool() || m_selecting)
            continue;
        const qint64 id = instanceIdForRow(row);
        if (id >= 0 && id < InstanceBits)
            ids.set(size_t(id));
    }
    // While selectContent() runs, the change came from outside; sending it back would make the two
    // selections answer each other.
    if (!m_selecting)
        Q_EMIT contentSelectionChanged(Archive::ObjectId(m_currentPanorama), ids);
    updateActions();
}

// Brings a selection made elsewhere into the tree. The panorama is switched first, so that marks
// and row lookups belong to the one the ids refer to.
void ProjectContentsWidget::selectContent(Archive::ObjectId panoramaId, const bitvector &instanceIds)
{
    if (qint32(panoramaId) != m_currentPanorama) {
        m_currentPanorama = qint32(panoramaId);
        refreshPanoramaMarks();
    }
    // Must be raised before clearSelection(), which already reports a change, and lowered only
    // after the last step that can report one.
    m_selecting = true;
    m_selection->clearSelection();
    QItemSelection selection;
    QModelIndex last;
    for (auto bit = instanceIds.find_first(); bit != bitvector::npos; bit = instanceIds.find_next(bit)) {
        const auto found = m_placements.find(quint32(bit));
        if (found == m_placements.end() || !found->second.row)
            continue;
        // A row hidden by the filter has no index there; it is skipped and stays unselected.
        const QModelIndex index = m_filter->mapFromSource(found->second.row->index());
        if (!index.isValid())
            continue;
        selection.select(index, index);
        last = index;
        m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    m_selection->select(selection, QItemSelectionModel::Select);
    // NoUpdate moves the current row, where the keyboard goes on from, without touching the
    // selection just made.
    if (last.isValid())
        m_selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    updateActions();
    m_selecting = false;
}

// Works on the current row, not on the selection, and tests it anew. Content and size are read
// from the project's database rather than from the row, because the object may have gone or
// changed since the row was made.
void ProjectContentsWidget::addToPanorama()
{
    if (m_readOnly || m_currentPanorama < 0)
        return;
    const QModelIndex current = m_filter->mapToSource(m_selection->currentIndex());
    QStandardItem *row = m_model->itemFromIndex(current.sibling(current.row(), 0));
    if (!row || !isPlaceableKind(kindOf(row)) || row->data(OnPanoramaRole).toBool())
        return;
    const qint64 projectId = ProjectContentsItemModel::projectIdOf(row);
    const Archive::ObjectPtr<Vesk::Project> project =
        Archive::findObject(Vesk::ShowArray::Project, Archive::ObjectId(projectId), 0);
    if (projectId < 0 || !project.isValid())
        return;
    const qint32 database = importedDatabase(project->projectUuid());
    if (database < 0) {
        MessagePrompt::show(this, tr("Add to Panorama"),
                            tr("The project \"%1\" is not loaded, so its content cannot be placed.").arg(project->name()),
                            QString());
        return;
    }
    const auto gone = [this, row, &project] {
        MessagePrompt::show(this, tr("Add to Panorama"),
                            tr("\"%1\" is no longer in the project \"%2\".").arg(row->text(), project->name()), QString());
    };
    // For a content target this is the composition's id; which of its targets is meant is told by
    // the type alone.
    const quint32 objectId = row->data(SourceIdRole).toUInt();
    quint32 type = Vesk::PanoramaContentInstance::PixelMatrixKind;
    QSize size;
    if (kindOf(row) == ContentTargetKind) {
        type = row->data(ContentTypeRole).toUInt();
        const Archive::ObjectPtr<Composition> composition =
            Archive::findObject(DraftelArray::Composition, objectId, database);
        const ContentTarget *target = type < 8 && composition.isValid() ? composition->contentTarget(quint8(type)) : nullptr;
        if (!target) {
            gone();
            return;
        }
        size = target->size;
    } else {
        const Archive::ObjectPtr<PixelMatrix> matrix = Archive::findObject(DraftelArray::PixelMatrix, objectId, database);
        if (!matrix.isValid()) {
            gone();
            return;
        }
        size = matrix->size;
    }
    // The row is marked when the stored content arrives, so a refused command marks nothing.
    UndoController::instance()->pushIfExecutable(new CreatePanoramaContentInstanceCommand(
        m_currentPanorama, qint32(projectId), qint32(objectId), QPoint(0, 0), size, quint8(type)));
    // Mapped only after the push: if the command changes the marks, the filter may run again and
    // an index taken earlier would be out of date.
    const QModelIndex index = m_filter->mapFromSource(row->index());
    m_selection->clearSelection();
    m_selection->setCurrentIndex(index, QItemSelectionModel::Select);
    updateActions();
}

QStandardItem *ProjectContentsWidget::rowOfView(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != m_filter)
        return nullptr;
    return m_model->itemFromIndex(m_filter->mapToSource(index.sibling(index.row(), 0)));
}

// Asks of any given row what the Add action asks of the selection, so it can be used before the
// row is selected.
bool ProjectContentsWidget::canAdd(const QModelIndex &index) const
{
    const QStandardItem *row = rowOfView(index);
    return !m_readOnly && m_currentPanorama >= 0 && row && isPlaceableKind(kindOf(row))
           && !row->data(OnPanoramaRole).toBool();
}

// Goes through the Add action, so the row has to be selected first: the selection change runs
// updateActions() at once, and the test below sees the new state. True means that the action was
// triggered, not that the content was stored.
bool ProjectContentsWidget::addRow(const QModelIndex &index)
{
    if (!canAdd(index))
        return false;
    const QModelIndex first = index.sibling(index.row(), 0);
    if (m_selection->currentIndex() != first || m_selection->selectedRows(0) != QModelIndexList{first})
        m_selection->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (!m_add->isEnabled())
        return false;
    m_add->trigger();
    return true;
}

bool ProjectContentsWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the number pad carries KeypadModifier, which the test below therefore ignores. With
    // Ctrl, Shift or Alt the key is left to the tree.
    const bool adds = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Insert;
    const QModelIndex current = m_view->currentIndex();
    const QStandardItem *row = rowOfView(current);
    // A group's Return is left to the tree; a placeable row takes it, refused or not.
    if (!adds || (key->modifiers() & ~Qt::KeypadModifier) || !row || !isPlaceableKind(kindOf(row)) || m_readOnly)
        return QWidget::eventFilter(watched, event);
    addRow(current);
    return true;
}

void ProjectContentsWidget::removeFromPanorama()
{
    // The Remove action's own rule, so that Delete does exactly what the action does.
    if (!canRemove())
        return;
    bitvector ids(InstanceBits);
    // The list holds model rows, not filter indexes, so it stays usable when clearing a mark makes
    // the filter hide a row during the loop. All ids go into one command, and so into one undo
    // step.
    for (QStandardItem *row : selectedRows()) {
        if (!isPlaceableKind(kindOf(row)))
            continue;
        const qint64 id = instanceIdForRow(row);
        if (id >= 0 && id < InstanceBits)
            ids.set(size_t(id));
        markOnPanorama(row, false);
    }
    UndoController::instance()->pushIfExecutable(new DeletePanoramaContentInstancesCommand(ids, m_currentPanorama));
    updateActions();
}

// Asks less than canRemove(): in a mixed selection the placed rows are moved and the others
// ignored. This is the rule by which the context menu enables the action.
void ProjectContentsWidget::sendToBack()
{
    if (m_readOnly)
        return;
    const std::set<Archive::ObjectId> ids = selectedPlacedInstances();
    if (!ids.empty())
        UndoController::instance()->pushIfExecutable(new SendContentInstanceToBackCommand(ids));
}

void ProjectContentsWidget::sendToFront()
{
    if (m_readOnly)
        return;
    const std::set<Archive::ObjectId> ids = selectedPlacedInstances();
    if (!ids.empty())
        UndoController::instance()->pushIfExecutable(new SendContentInstanceToFrontCommand(ids));
}

void ProjectContentsWidget::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_readOnly)
        return;
    PanoramaEditorActions &shared = panoramaEditorActions();
    if (!shared.sendToFront || !shared.sendToBack)
        return;
    // By keys the menu is the current row's, as a click's would be the clicked row's.
    const QModelIndex current = m_view->currentIndex();
    if (event->reason() == QContextMenuEvent::Keyboard && current.isValid() && !m_selection->isSelected(current))
        m_selection->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // One placed row is enough here, while updateActions() disables both actions as soon as a
    // selected row is a group or not placed.
    const bool any = !selectedPlacedInstances().empty();
    shared.sendToFront->setEnabled(any);
    shared.sendToBack->setEnabled(any);
    QMenu menu;
    // A drag onto the canvas has its keyboard way here too.
    menu.addAction(m_add);
    menu.addSeparator();
    menu.addAction(shared.sendToFront);
    menu.addAction(shared.sendToBack);
    // Returns only after the menu has closed and a chosen action has run, so the buttons' rule can
    // be restored right after it.
    menu.exec(event->globalPos());
    // The menu's rule is not the buttons' one: the canvas shows these actions too.
    updateActions();
}

// Keys that the tree does not use are passed on to its parent, which is how Delete and Backspace
// get here. They count as handled even when nothing may be removed.
bool ProjectContentsWidget::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            removeFromPanorama();
            return true;
        }
    }
    return QWidget::event(event);
}

void ProjectContentsWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    for (const auto &removed : change.removed)
        removeProject(quint32(removed->objectId()));
    for (const auto &added : change.added)
        addProject(*added, false);
    // A changed project is rebuilt, not updated: its rows go together with their placements, and
    // the new ones are appended, so it moves to the end of the tree. Indexing must be on, since
    // the stored instances have to find the new rows.
    for (const auto &[before, after] : change.changed) {
        removeProject(quint32(before->objectId()));
        addProject(*after, true);
    }
    expandAllIfSingleProject();
}

void ProjectContentsWidget::onPanoramaArrayChange()
{
    updateActions();
}

// This is where an added content gets its mark: addToPanorama() only pushes a command. The marks
// are rebuilt once, after all instances of the change are indexed.
void ProjectContentsWidget::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    for (const auto &added : change.added)
        indexInstance(*added);
    for (const auto &removed : change.removed)
        unindexInstance(quint32(removed->objectId()));
    if (!change.added.empty() || !change.removed.empty()) {
        refreshPanoramaMarks();
        updateActions();
    }
}

void ProjectContentsWidget::onUiStateChange(const Vesk::PanoramaViewState *state)
{
    if (!state || state->currentTab() == m_currentPanorama)
        return;
    // Set before clearSelection(), because m_selecting is not raised here and clearing a selection
    // emits contentSelectionChanged() with this panorama and an empty set. The old selection has
    // to go, as its instances belonged to the panorama just left.
    m_currentPanorama = state->currentTab();
    refreshPanoramaMarks();
    m_selection->clearSelection();
    updateActions();
}
