#pragma once

#include "gui_kit/translatablewidget.h"
#include "model/typedarraychange.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QIcon>
#include <QWidget>

#include <map>
#include <set>

class ProjectContentsFilterModel;
class ProjectContentsItemModel;
class ProjectContentsItemView;
class QAction;
class QItemSelection;
class QItemSelectionModel;
class QModelIndex;
class QStandardItem;
class SearchField;

namespace Vesk {
class PanoramaContentInstance;
class PanoramaViewState;
class Project;
} // namespace Vesk

// The "Project Contents" dock of the Panorama view: the imported projects' placeable contents
// with a search field and tool buttons. It marks the rows placed on the current panorama, places
// the selected row on it, removes, raises and lowers placed rows, and keeps its selection in step
// with the canvas. Remove, Send to Front and Send to Back are the panorama editor's shared
// actions. Rows are marked from the stored content changes only, never ahead of a command.
// GUI thread only.
class ProjectContentsWidget : public TranslatableWidget<QWidget, Ui::NoForm>
{
    Q_OBJECT

public:
    static constexpr int InstanceBits = 5000;

    explicit ProjectContentsWidget(QWidget *parent = nullptr);
    ~ProjectContentsWidget() override;

    void projectOpened();
    void projectClosed();
    void setReadOnly(bool readOnly);
    // The canvas' selection on its panorama; selects and shows the rows without reporting back.
    void selectContent(Archive::ObjectId panoramaId, const bitvector &instanceIds);
    void onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change);
    void onPanoramaArrayChange();
    void onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);
    // The new panorama view state; null when it went.
    void onUiStateChange(const Vesk::PanoramaViewState *state);

    qint32 currentPanorama() const { return m_currentPanorama; }
    ProjectContentsItemModel *itemModel() const { return m_model; }
    ProjectContentsFilterModel *filterModel() const { return m_filter; }
    ProjectContentsItemView *view() const { return m_view; }
    QItemSelectionModel *selectionModel() const { return m_selection; }
    SearchField *searchField() const { return m_search; }
    QAction *addToPanoramaAction() const { return m_add; }
    QAction *expandAllAction() const { return m_expandAll; }
    QAction *expandGroupsAction() const { return m_expandGroups; }
    QAction *collapseAllAction() const { return m_collapseAll; }
    QAction *hideUnusedRowsAction() const { return m_hideUnused; }
    // The content instance that shows the row on the current panorama, -1 for none.
    qint64 instanceIdForRow(const QStandardItem *row) const;

    void addToPanorama();
    // Whether Add to Panorama would place the row of the view's model: a placeable row not on
    // the current panorama, while not read-only.
    bool canAdd(const QModelIndex &index) const;
    // The row made current and the only selection, then Add to Panorama when it is enabled:
    // what Return or Insert on the row and a reader's Press do. Answers whether it was triggered.
    bool addRow(const QModelIndex &index);
    void removeFromPanorama();
    void sendToBack();
    void sendToFront();

Q_SIGNALS:
    void contentSelectionChanged(Archive::ObjectId panoramaId, const bitvector &instanceIds);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void retranslate() override;

private:
    struct Placement
    {
        QStandardItem *row = nullptr;
        qint32 panorama = -1;
    };

    void addProject(const Vesk::Project &project, bool index);
    void removeProject(quint32 projectId);
    void indexInstance(const Vesk::PanoramaContentInstance &instance);
    void unindexInstance(quint32 instanceId);
    QStandardItem *rowOf(const Vesk::PanoramaContentInstance &instance) const;
    void refreshPanoramaMarks();
    void setMark(QStandardItem *row, bool on);
    void markOnPanorama(QStandardItem *row, bool on);
    struct SelectionKind
    {
        int rows = 0;
        bool placeable = true;
        bool someOn = false;
        bool someOff = false;
    };
    SelectionKind selectionKind() const;
    bool canRemove() const;
    void updateActions();
    void onSelectionChanged();
    void expandAllIfSingleProject();
    // The selected rows of the item model, column 0.
    QList<QStandardItem *> selectedRows() const;
    // The item model's row of an index of the view's model, column 0; null for none.
    QStandardItem *rowOfView(const QModelIndex &index) const;
    std::set<Archive::ObjectId> selectedPlacedInstances() const;

    bool m_readOnly = false;
    bool m_selecting = false;
    ProjectContentsItemModel *m_model;
    ProjectContentsFilterModel *m_filter;
    QItemSelectionModel *m_selection;
    ProjectContentsItemView *m_view;
    SearchField *m_search;
    std::map<quint32, Placement> m_placements;
    // Instance ids by (panorama, row), for the row-to-instance lookup.
    std::map<std::pair<qint32, const QStandardItem *>, std::set<quint32>> m_byRow;
    qint32 m_currentPanorama = -1;
    QAction *m_add;
    QAction *m_expandAll;
    QAction *m_expandGroups;
    QAction *m_collapseAll;
    QAction *m_hideUnused;
};
