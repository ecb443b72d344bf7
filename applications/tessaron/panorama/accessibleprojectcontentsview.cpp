/*
 * Shows the tree to assistive technology as a flat list of its visible rows, numbered from the
 * top. An index passed to the overridden methods goes through entry(), which looks it up in the
 * list kept by rows(). Signals from the view and its model only set m_stale, and the next query
 * walks the tree again, so a burst of changes costs one walk. Interfaces have to come from
 * create(), because view() and dock() cast without checking.
 */
#include "panorama/accessibleprojectcontentsview.h"

#include "panorama/projectcontentsmodel.h"
#include "panorama/projectcontentswidget.h"

#include <QAction>
#include <QItemSelectionModel>

AccessibleProjectContentsView::AccessibleProjectContentsView(ProjectContentsItemView *view)
    : AccessibleItemViewContainer(view, QAccessible::Tree), m_watch(std::make_unique<QObject>())
{
    // The lambda captures this, so the connections take m_watch as their context: when it goes
    // with the interface they are cut, and a later signal cannot write to a deleted object.
    const auto stale = [this] { m_stale = true; };
    QObject::connect(view, &QTreeView::expanded, m_watch.get(), stale);
    QObject::connect(view, &QTreeView::collapsed, m_watch.get(), stale);
    watchModel();
}

AccessibleProjectContentsView::~AccessibleProjectContentsView() = default;

// dock() relies on the parent being the dock, so a tree under another parent, or one that is not
// the dock's own view, gets null here.
QAccessibleInterface *AccessibleProjectContentsView::create(QObject *object)
{
    auto *view = qobject_cast<ProjectContentsItemView *>(object);
    auto *dock = view ? qobject_cast<ProjectContentsWidget *>(view->parentWidget()) : nullptr;
    return dock && dock->view() == view ? new AccessibleProjectContentsView(view) : nullptr;
}

// An untranslated key that doItemAction() compares against; itemLocalizedActionName() supplies the
// words a user hears.
QString AccessibleProjectContentsView::expandAction()
{
    return QStringLiteral("Expand");
}

QString AccessibleProjectContentsView::collapseAction()
{
    return QStringLiteral("Collapse");
}

ProjectContentsItemView *AccessibleProjectContentsView::view() const
{
    return static_cast<ProjectContentsItemView *>(widget());
}

ProjectContentsWidget *AccessibleProjectContentsView::dock() const
{
    return static_cast<ProjectContentsWidget *>(widget()->parentWidget());
}

// Changes to data alone are not watched: they leave the set and order of rows as it was, and texts
// and states are read afresh for each query.
void AccessibleProjectContentsView::watchModel()
{
    // The dock keeps one filter model for the life of its view.
    QAbstractItemModel *model = view()->model();
    if (!model)
        return;
    const auto stale = [this] { m_stale = true; };
    QObject *watch = m_watch.get();
    QObject::connect(model, &QAbstractItemModel::rowsInserted, watch, stale);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, watch, stale);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, watch, stale);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, watch, stale);
    QObject::connect(model, &QAbstractItemModel::modelReset, watch, stale);
}

// indexBelow() skips what lies inside a collapsed group: with A holding A1 and A2, followed by B,
// the list is A, B while A is collapsed and A, A1, A2, B once it is expanded. An empty model gives
// an invalid first index and so an empty list.
const std::vector<QPersistentModelIndex> &AccessibleProjectContentsView::rows() const
{
    if (!m_stale)
        return m_rows;
    m_rows.clear();
    const QAbstractItemModel *model = view()->model();
    for (QModelIndex row = model ? model->index(0, 0) : QModelIndex(); row.isValid(); row = view()->indexBelow(row))
        m_rows.emplace_back(row);
    m_stale = false;
    return m_rows;
}

// An index out of range, negative ones included, gives an invalid model index, which the callers
// test for or read as empty data.
QModelIndex AccessibleProjectContentsView::entry(int index) const
{
    const std::vector<QPersistentModelIndex> &shown = rows();
    return index >= 0 && size_t(index) < shown.size() ? QModelIndex(shown[size_t(index)]) : QModelIndex();
}

// The list holds column 0 only, so the row is moved to that column before comparing. A row inside
// a collapsed group is not listed and gives -1.
int AccessibleProjectContentsView::indexOfEntry(const QModelIndex &row) const
{
    const std::vector<QPersistentModelIndex> &shown = rows();
    const QModelIndex first = row.sibling(row.row(), 0);
    for (size_t n = 0; n < shown.size(); ++n)
        if (shown[n] == first)
            return int(n);
    return -1;
}

int AccessibleProjectContentsView::itemCount() const
{
    return int(rows().size());
}

QString AccessibleProjectContentsView::itemText(int index, QAccessible::Text text) const
{
    // The icon a sighted user sees beside the row.
    if (text == QAccessible::Description)
        return entry(index).data(ProjectContents::OnPanoramaRole).toBool() ? tr("On the panorama") : QString();
    return AccessibleItemViewContainer::itemText(index, text);
}

QAccessible::State AccessibleProjectContentsView::itemState(int index) const
{
    QAccessible::State state = AccessibleItemViewContainer::itemState(index);
    const QModelIndex row = entry(index);
    // An invalid index means the root to hasChildren(), so without the validity test a bad index
    // could be reported as expandable.
    const bool parent = row.isValid() && view()->model()->hasChildren(row);
    // The current index may sit in another column: row 3, column 1 is compared as row 3, column 0.
    state.focused = view()->hasFocus() && row.isValid() && view()->currentIndex().sibling(view()->currentIndex().row(), 0) == row;
    state.expandable = parent;
    state.expanded = parent && view()->isExpanded(row);
    state.collapsed = parent && !state.expanded;
    return state;
}

// A group offers either Expand or Collapse, never both, according to its present state; a disabled
// view offers nothing.
QStringList AccessibleProjectContentsView::itemActionNames(int index) const
{
    const QModelIndex row = entry(index);
    if (!row.isValid() || !view()->isEnabled())
        return {};
    QStringList names;
    if (dock()->canAdd(row))
        names << pressAction();
    if (view()->model()->hasChildren(row))
        names << (view()->isExpanded(row) ? collapseAction() : expandAction());
    names << setFocusAction();
    return names;
}

void AccessibleProjectContentsView::doItemAction(int index, const QString &action)
{
    const QModelIndex row = entry(index);
    if (!row.isValid())
        return;
    if (action == pressAction()) {
        dock()->addRow(row);
    } else if (action == expandAction()) {
        view()->expand(row);
    } else if (action == collapseAction()) {
        view()->collapse(row);
    } else if (action == setFocusAction()) {
        view()->setFocus(Qt::OtherFocusReason);
        // NoUpdate moves the current row and leaves the selection as it is.
        view()->selectionModel()->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        view()->scrollTo(row);
    }
}

QString AccessibleProjectContentsView::itemLocalizedActionName(const QString &action) const
{
    if (action == pressAction() && dock()->addToPanoramaAction())
        return dock()->addToPanoramaAction()->text();
    if (action == expandAction())
        return tr("Expand");
    if (action == collapseAction())
        return tr("Collapse");
    return AccessibleItemViewContainer::itemLocalizedActionName(action);
}
