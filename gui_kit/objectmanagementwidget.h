#pragma once

#include "archive/objectbase.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "gui_kit/translatablewidget.h"
#include "utils/bitvector.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class ActionGroupLabel;
class ArchiveTabBarModel;
class ObjectManagementProxyModel;
class QAbstractItemModel;
class QAction;
class QItemSelection;
class QSortFilterProxyModel;
class QToolBar;

// The base of the panels that list the objects of one array and open, delete and duplicate
// them. The selection is kept as a set of object ids, with the order in which they were
// selected, so that it survives sorting, renaming and removals in the source model. Bound to a
// tab bar model, the list marks open and current objects with a dot and Open opens the
// selection in tabs.
class ObjectManagementWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    enum ActionFlag { DuplicateOffered = 1, DuplicateSeveral = 2 };

    // Every object id of the listed array is below idCapacity; others are never selected.
    explicit ObjectManagementWidget(uint idCapacity, QWidget *parent = nullptr);
    ~ObjectManagementWidget() override;

    // The model is not owned; its rows give their ids through idForIndex.
    void setSourceModel(QAbstractItemModel *model);
    // Null hides Open and the dots. The model is not owned.
    void setTabBarModel(ArchiveTabBarModel *model);
    void setActionVisible(int flags, bool on);
    void clearSelectedIds();

    const bitvector &selectedIds() const { return m_selectedIds; }
    const QList<Archive::ObjectId> &selectionOrder() const { return m_selectionOrder; }

protected:
    void retranslate() override;
    void showEvent(QShowEvent *event) override;

    virtual void selectedIdsChanged(const bitvector &ids);
    virtual void activate(const QModelIndex &index) = 0;
    // Archive::NoObject for a row without an object.
    virtual uint idForIndex(const QModelIndex &index) const;
    virtual bool canDelete() const;
    virtual bool canDuplicate() const;
    virtual bool canDuplicateSeveral() const;
    virtual void deleteObjects(const bitvector &ids) = 0;
    virtual void duplicateObjects(const bitvector &ids);
    virtual QString title() const = 0;

    ShrinkWrappedListView *listView() const { return m_listView; }
    SearchField *searchField() const { return m_searchField; }

private:
    void onSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void refresh();
    void updateActions();
    void reselect();
    void openSelection();
    void deleteSelection();
    void showCurrentTab(int index);
    void filter(const QString &text);
    void selectRow(int row);
    void previousRow();
    void nextRow();
    bool isListed(uint id) const { return id < m_idCapacity; }

    int m_actionFlags = DuplicateOffered;
    const uint m_idCapacity;
    bitvector m_selectedIds;
    QList<Archive::ObjectId> m_selectionOrder;
    QTimer m_refreshTimer;
    bool m_syncingSelection = false;
    QAction *m_deleteAction;
    QAction *m_duplicateAction;
    QAction *m_openAction;
    QPointer<ArchiveTabBarModel> m_tabBarModel;
    ObjectManagementProxyModel *m_proxyModel;
    QSortFilterProxyModel *m_filterModel;
    QToolBar *m_toolBar;
    ActionGroupLabel *m_header;
    // Stands in for the search field until there is one; it offers the same signals.
    SearchField *m_searchField;
    ShrinkWrappedListView *m_listView;
};
