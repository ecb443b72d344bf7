/*
 * Runs a searchable object list with open, delete and duplicate actions. Rows pass from the source
 * model through the proxy that adds the dots and then the filter to the list view. Besides the
 * view's own selection, m_selectedIds holds the selected ids as a set and m_selectionOrder in the
 * order of selecting; the two must name the same objects. View selections enter through
 * onSelectionChanged(), source changes through reselect(), and both start the timer whose
 * refresh() reports the ids and updates the actions. Tab changes select the matching row through
 * showCurrentTab().
 */
#include "gui_kit/objectmanagementwidget.h"

#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/actiontooltip.h"
#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/archivetabbarmodel.h"
#include "gui_kit/objectmanagementproxymodel.h"
#include "gui_kit/popover.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/smoothresizingcontainer.h"

#include <QAction>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

ObjectManagementWidget::ObjectManagementWidget(uint idCapacity, QWidget *parent)
    : TranslatableWidget(parent), m_idCapacity(idCapacity), m_selectedIds(idCapacity)
{
    m_refreshTimer.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so several selection changes
    // in a row lead to one refresh.
    m_refreshTimer.setInterval(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_header = new ActionGroupLabel(QString(), m_toolBar);
    m_toolBar->addWidget(m_header);
    m_openAction = m_toolBar->addAction(QString());
    m_openAction->setObjectName("openAction");
    m_openAction->setEnabled(false);
    // Opening needs a tab bar model, so setTabBarModel() shows this action.
    m_openAction->setVisible(false);
    m_toolBar->addSeparator();
    m_deleteAction = m_toolBar->addAction(QString());
    m_deleteAction->setObjectName("deleteAction");
    m_deleteAction->setEnabled(false);
    m_duplicateAction = m_toolBar->addAction(QString());
    m_duplicateAction->setObjectName("duplicateAction");
    m_duplicateAction->setEnabled(false);

    m_proxyModel = new ObjectManagementProxyModel(this);
    m_filterModel = new QSortFilterProxyModel(this);
    m_filterModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filterModel->setSourceModel(m_proxyModel);

    m_searchField = new SearchField;

    m_listView = new ShrinkWrappedListView;
    m_listView->setFrameShape(QFrame::NoFrame);
    m_listView->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_listView->setModel(m_filterModel);
    // Focus given to the list lands in the search field, whose up and down signals move the
    // selection, so typing and moving work without changing focus.
    m_listView->setFocusProxy(m_searchField);

    auto *listPage = new QWidget;
    auto *pageLayout = new QVBoxLayout(listPage);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_searchField);
    pageLayout->addWidget(m_listView);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    auto *container = new SmoothResizingContainer;
    container->setWidget(listPage);
    layout->addWidget(container);

    connect(m_searchField, &SearchField::upPressed, this, &ObjectManagementWidget::previousRow);
    connect(m_searchField, &SearchField::downPressed, this, &ObjectManagementWidget::nextRow);
    connect(m_searchField, &QLineEdit::textChanged, this, &ObjectManagementWidget::filter);
    connect(m_searchField, &QLineEdit::returnPressed, this, &ObjectManagementWidget::openSelection);
    connect(m_openAction, &QAction::triggered, this, &ObjectManagementWidget::openSelection);
    connect(m_deleteAction, &QAction::triggered, this, &ObjectManagementWidget::deleteSelection);
    connect(m_duplicateAction, &QAction::triggered, this, [this] { duplicateObjects(m_selectedIds); });
    connect(m_listView, &QListView::doubleClicked, this, [this](const QModelIndex &index) { activate(index); });
    // setModel() gives the view a new selection model, so this connection has to come after it.
    connect(m_listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ObjectManagementWidget::onSelectionChanged);
    connect(&m_refreshTimer, &QTimer::timeout, this, &ObjectManagementWidget::refresh);
}

ObjectManagementWidget::~ObjectManagementWidget() = default;

void ObjectManagementWidget::setSourceModel(QAbstractItemModel *model)
{
    // Done before the early return, so setting the same model again still renews the texts.
    retranslate();
    if (model == m_proxyModel->sourceModel())
        return;
    if (QAbstractItemModel *old = m_proxyModel->sourceModel()) {
        disconnect(old, &QAbstractItemModel::rowsMoved, this, &ObjectManagementWidget::reselect);
        disconnect(old, &QAbstractItemModel::rowsRemoved, this, &ObjectManagementWidget::reselect);
        disconnect(old, &QAbstractItemModel::dataChanged, this, &ObjectManagementWidget::reselect);
    }
    // The proxy must connect to the model before reselect() does: slots run in the order of
    // connection, and reselect() walks the view's rows, which have to reflect the removal or move
    // by then.
    m_proxyModel->setSourceModel(model);
    if (model) {
        connect(model, &QAbstractItemModel::rowsMoved, this, &ObjectManagementWidget::reselect);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ObjectManagementWidget::reselect);
        connect(model, &QAbstractItemModel::dataChanged, this, &ObjectManagementWidget::reselect);
    }
}

void ObjectManagementWidget::setTabBarModel(ArchiveTabBarModel *model)
{
    if (model == m_tabBarModel)
        return;
    if (m_tabBarModel)
        disconnect(m_tabBarModel, &OrvikTabBarModel::currentChanged, this, &ObjectManagementWidget::showCurrentTab);
    m_tabBarModel = model;
    m_proxyModel->setTabBarModel(model);
    m_openAction->setVisible(model != nullptr);
    if (model) {
        // The tab that is already current sends no signal, so its row is selected here.
        showCurrentTab(model->currentIndex());
        connect(model, &OrvikTabBarModel::currentChanged, this, &ObjectManagementWidget::showCurrentTab);
    }
}

void ObjectManagementWidget::setActionVisible(int flags, bool on)
{
    const int before = m_actionFlags;
    m_actionFlags = on ? (m_actionFlags | flags) : (m_actionFlags & ~flags);
    // The exclusive or leaves only the flags that really changed, so setting a flag twice doesn't
    // touch the action.
    if ((before ^ m_actionFlags) & DuplicateOffered)
        m_duplicateAction->setVisible(m_actionFlags & DuplicateOffered);
}

void ObjectManagementWidget::clearSelectedIds()
{
    if (m_selectedIds.none())
        return;
    m_selectedIds.reset();
    m_selectionOrder.clear();
    // Called directly and not through the timer, so the empty set has been reported when this
    // returns.
    refresh();
}

void ObjectManagementWidget::retranslate()
{
    m_header->setText(title());
    m_openAction->setText(tr("Open"));
    m_deleteAction->setText(tr("Delete"));
    m_duplicateAction->setText(tr("Duplicate"));
    setActionToolTip(m_duplicateAction, QKeySequence(Qt::CTRL + Qt::Key_D), tr("Duplicate"));
}

void ObjectManagementWidget::showEvent(QShowEvent *event)
{
    TranslatableWidget::showEvent(event);
    // The current tab's row is selected anew on each showing, before the actions are judged by the
    // selection.
    if (m_tabBarModel)
        showCurrentTab(m_tabBarModel->currentIndex());
    updateActions();
    m_searchField->setFocus(Qt::OtherFocusReason);
}

void ObjectManagementWidget::selectedIdsChanged(const bitvector &) {}

uint ObjectManagementWidget::idForIndex(const QModelIndex &) const
{
    return Archive::NoObject;
}

bool ObjectManagementWidget::canDelete() const
{
    return true;
}

bool ObjectManagementWidget::canDuplicate() const
{
    return m_actionFlags & DuplicateOffered;
}

bool ObjectManagementWidget::canDuplicateSeveral() const
{
    return m_actionFlags & DuplicateSeveral;
}

void ObjectManagementWidget::duplicateObjects(const bitvector &) {}

void ObjectManagementWidget::onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    // reselect() updates the ids and their order itself while it rewrites the view's selection.
    if (m_syncingSelection)
        return;
    bool changed = false;
    QList<Archive::ObjectId> dropped;
    for (const QModelIndex &index : deselected.indexes()) {
        const uint id = idForIndex(index);
        // isListed() is asked first, so the set is tested only with ids that it passes.
        if (isListed(id) && m_selectedIds.test(id)) {
            m_selectedIds.reset(id);
            dropped.append(id);
        }
    }
    if (!dropped.isEmpty()) {
        changed = true;
        // The order list loses the same ids as the set, or openSelection() would open objects no
        // longer selected.
        m_selectionOrder.erase(std::remove_if(m_selectionOrder.begin(), m_selectionOrder.end(),
                                              [&](Archive::ObjectId id) { return dropped.contains(id); }),
                               m_selectionOrder.end());
    }
    QModelIndexList added = selected.indexes();
    // Rows selected in one step are appended from top to bottom, whatever order the ranges come
    // in. With row 4 selected first and rows 1 to 3 added together, the order is 4, 1, 2, 3.
    std::sort(added.begin(), added.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : added) {
        const uint id = idForIndex(index);
        if (isListed(id) && !m_selectedIds.test(id)) {
            m_selectedIds.set(id);
            m_selectionOrder.append(id);
            changed = true;
        }
    }
    // A timer already running will report this change too.
    if (changed && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

void ObjectManagementWidget::refresh()
{
    // The ids are reported first, so that canDelete() and the duplicate checks can answer from
    // what the receiver made of them.
    selectedIdsChanged(m_selectedIds);
    updateActions();
}

void ObjectManagementWidget::updateActions()
{
    const QItemSelectionModel *selection = m_listView->selectionModel();
    const bool hasSelection = selection->hasSelection();
    const int rows = selection->selectedRows().size();
    m_deleteAction->setEnabled(hasSelection && canDelete());
    // One row needs canDuplicate(), two or more need canDuplicateSeveral(); with no row neither
    // side holds.
    m_duplicateAction->setEnabled((canDuplicate() && rows == 1) || (rows >= 2 && canDuplicateSeveral()));
    m_openAction->setEnabled(hasSelection);
}

// Rebuilds the view's selection from the ids after the source has changed, as rows may have moved
// or gone. With 3, 7 and 9 selected in the order 7, 3, 9 and object 7 removed, the walk puts 3 and
// 9 back into the set, 7 stays behind in before, and the order becomes 3, 9.
void ObjectManagementWidget::reselect()
{
    m_syncingSelection = true;
    bitvector before(m_idCapacity);
    // The swap leaves m_selectedIds empty at full capacity, ready to take the ids found again.
    before.swap(m_selectedIds);
    QItemSelection selection;
    // This is the filtered model, so a selected object that the filter hides is dropped like a
    // removed one.
    const QAbstractItemModel *model = m_listView->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const uint id = idForIndex(index);
        if (isListed(id) && before.test(id)) {
            selection.select(index, index);
            m_selectedIds.set(id);
            before.reset(id);
        }
    }
    m_selectionOrder.erase(std::remove_if(m_selectionOrder.begin(), m_selectionOrder.end(),
                                          [&](Archive::ObjectId id) { return before.test(id); }),
                           m_selectionOrder.end());
    m_listView->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Started even when the ids are the same, since changed data may alter what the actions allow.
    if (!m_refreshTimer.isActive())
        m_refreshTimer.start();
    m_syncingSelection = false;
}

void ObjectManagementWidget::openSelection()
{
    if (!m_tabBarModel || m_selectionOrder.isEmpty())
        return;
    Popover::closePopoversUpTo(this);
    // Showing a tab selects its object in this list, which rewrites the order being walked.
    const QList<Archive::ObjectId> order = m_selectionOrder;
    const bool hadTabs = m_tabBarModel->count() > 0;
    // The pointer is tested on each round because the calls in the loop may lead to its being
    // cleared.
    for (int i = 0; i < order.size() && m_tabBarModel; ++i) {
        // With tabs open and the order 5, 8, 2, object 5 goes to setCurrentObject() and 8 and 2
        // are appended; with no tabs the three are appended.
        if (i == 0 && hadTabs)
            m_tabBarModel->setCurrentObject(order.at(i));
        else
            m_tabBarModel->appendObjectTab(order.at(i));
    }
}

void ObjectManagementWidget::deleteSelection()
{
    QScrollBar *bar = m_listView->verticalScrollBar();
    // Removing rows and selecting others can scroll the list, so the position is put back
    // afterwards; setValue() clamps it to the bar's range.
    const int position = bar->value();
    deleteObjects(m_selectedIds);
    bar->setValue(position);
}

void ObjectManagementWidget::showCurrentTab(int index)
{
    if (!m_tabBarModel)
        return;
    bool ok = false;
    const uint id = m_tabBarModel->tabData(index).toUInt(&ok);
    // A tab whose data is no number leaves the selection as it is.
    if (!ok)
        return;
    // Looked up among the filtered rows: an object hidden by the search has no valid index, and
    // the selection stays.
    const QModelIndex row = indexOfObject(m_listView->model(), id);
    if (row.isValid())
        m_listView->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
}

void ObjectManagementWidget::filter(const QString &text)
{
    m_filterModel->setFilterFixedString(text);
    // A single match is selected at once, so Return in the search field can open it without an
    // arrow key.
    if (m_filterModel->rowCount() == 1)
        selectRow(0);
}

void ObjectManagementWidget::selectRow(int row)
{
    // The row counts in the filtered list. Current index and selection move together, because
    // previousRow() and nextRow() step from the current index.
    m_listView->selectionModel()->setCurrentIndex(m_filterModel->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void ObjectManagementWidget::previousRow()
{
    const int rows = m_filterModel->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_listView->currentIndex();
    // With no current row, going up starts at the last one. At row 0 nothing happens, as there is
    // no wrapping round.
    if (!current.isValid())
        selectRow(rows - 1);
    else if (current.row() > 0)
        selectRow(current.row() - 1);
}

void ObjectManagementWidget::nextRow()
{
    const int rows = m_filterModel->rowCount();
    if (rows == 0)
        return;
    const QModelIndex current = m_listView->currentIndex();
    // With no current row, going down starts at the first one. In a list of 3 rows, row 2 is the
    // end and stays current.
    if (!current.isValid())
        selectRow(0);
    else if (current.row() < rows - 1)
        selectRow(current.row() + 1);
}
