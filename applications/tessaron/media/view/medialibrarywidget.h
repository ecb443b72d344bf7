#pragma once

#include "archive/objectbase.h"

#include <QModelIndexList>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class ArchiveObjectEvent;
namespace Archive {
class ArrayChangeSignal;
}
class BreadcrumbWidget;
class MediaLibraryDelegate;
class MediaLibraryItemPainter;
class MediaLibraryWidgetMediaType;
class MediaLibraryWidgetObjectFolderStrategy;
class ObjectFolderFilterModel;
class OrvikBreadcrumbDelegate;
class PresetListView;
class QAbstractItemModel;
class QAction;
class QDragMoveEvent;
class QItemSelectionModel;
class QMimeData;
class QPushButton;
class QSortFilterProxyModel;
class QTimer;
class SearchField;
class SegmentedControl;

// The browser of the media library: one folder at a time as a grid of icons or a list, a
// breadcrumb trail back to the root, and a search of the folder's subtree. Each registered media
// type (a number with its strategy) keeps its own trail, filter and selection. Double-clicking a
// folder walks into it, and so does a drag that rests on it for a second; a drag resting on a
// crumb walks back up. Its edits (import, new folder, rename, paste, replace, delete, and the
// move a Paste makes of what Cut marked) go through the media type, the folder strategy and the
// model, which push the commands; the widget itself pushes none. "Replace..." is offered for one clip of media type 0, "Edit..." for one item of
// type 1. A search disables what would add to the folder shown (import, new folder, paste), since
// the search hides it. The folder being dragged neither opens under its own drag nor takes a drop
// into itself, and nothing is dropped onto a clip. The host runs the drags (dragStarted); while
// nobody listens, their data is deleted. Read-only: nothing is edited, selected or dropped and
// there is no context menu; browse-only: nothing is dropped, renamed or deleted and one item at a
// time is selected. GUI thread only.
class MediaLibraryWidget : public QWidget
{
    Q_OBJECT

public:
    // The view control's segments.
    enum ViewMode { ListMode = 0, GridMode = 1 };

    explicit MediaLibraryWidget(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> folderStrategy,
                                QWidget *parent = nullptr);
    ~MediaLibraryWidget() override;

    // A later registration under a number already taken is discarded (its strategy deleted).
    void addMediaType(int type, std::unique_ptr<MediaLibraryWidgetMediaType> mediaType);
    // Shows the registered type of the lowest number.
    void selectFirstMediaType();
    void setCurrentMediaType(int type);
    // The type shown; NoType while none is.
    int currentMediaType() const { return m_currentType; }
    static constexpr int NoType = 3;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    void setBrowseOnly(bool browseOnly);
    bool isBrowseOnly() const { return m_browseOnly == 1; }

    // After a create command: imported clips are selected in their folder; a new folder is
    // selected and, while the window is active, opened for naming.
    void handleObjectCreatedEvent(const ArchiveObjectEvent &event);
    // Every commit of the folder array: a removed folder on a trail cuts it back above the
    // folder, a renamed one renames its crumb.
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    // Where the inline rename editor of an item goes: below the icon in the grid, beside it in
    // the list.
    QRect editorRect(const QModelIndex &index) const;

    // Segment ListMode or GridMode of the view control.
    void setViewMode(int mode);
    int viewMode() const;

    // The folder shown: the last crumb of the current type's trail; -1 while no type is shown.
    qint32 currentFolder() const;
    // Walks into the folder row (remembering where the folder shown was scrolled to).
    void enterFolder(const QModelIndex &index);
    // Back to the crumb at index (0 is the root); the folder's scroll position comes back.
    void onBreadcrumbClicked(int index);
    void navigateToRoot();
    // Shows the folder, the trail rebuilt from the root down to it.
    void navigateToFolder(qint32 folderId);

    ObjectFolderFilterModel *filterModel() const;
    QItemSelectionModel *selectionModel() const;
    PresetListView *view() const { return m_view; }
    BreadcrumbWidget *breadcrumb() const { return m_breadcrumb; }
    OrvikBreadcrumbDelegate *breadcrumbDelegate() const { return m_breadcrumbDelegate.get(); }
    SearchField *searchField() const { return m_search; }
    SegmentedControl *viewControl() const { return m_viewEdit; }
    MediaLibraryItemPainter *itemPainter() const { return m_painter; }
    QPushButton *newButton() const { return m_newButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *newFolderButton() const { return m_newFolderButton; }
    QAction *renameAction() const { return m_rename; }
    QAction *cutAction() const { return m_cut; }
    QAction *copyAction() const { return m_copy; }
    QAction *pasteAction() const { return m_paste; }
    QAction *deleteAction() const { return m_delete; }
    QAction *replaceAction() const { return m_replace; }
    QAction *editAction() const { return m_edit; }
    // The host's use of the selected items without a drag: Return, Enter or Insert on a clip,
    // the first entry of the context menu and a reader's Press on the clip. The host keeps its
    // text and whether it is enabled, and accepts tells whether it takes an item's payload (no
    // test takes every item); null (the default) offers none.
    void setUseAction(QAction *action, std::function<bool(const QMimeData &)> accepts = {});
    QAction *useAction() const { return m_use; }
    // The payload a drag of the selection carries; null when nothing is selected.
    QMimeData *selectedMimeData() const;
    // Whether the use action would take the item of the view's model, as its drop would be taken.
    bool canUse(const QModelIndex &index) const;
    // The item made current and, unless it is selected already, the only selection; then the use
    // action, when it is enabled. What Return on the item does; answers whether it was triggered.
    bool useItem(const QModelIndex &index);
    // The item made current in the focused view, as the arrow keys make it.
    void focusItem(const QModelIndex &index);
    // Whether Cut can mark items here for a move, and a reader's Cut of the item: made the
    // selection as by useItem, then cut as Ctrl+X cuts.
    bool canCut() const { return !m_readOnly && !isBrowseOnly() && m_folderStrategy; }
    void cutItem(const QModelIndex &index);
    static bool isFolderItem(const QModelIndex &index);
    // The name of the folder shown, as its crumb reads.
    QString currentFolderName() const;

    // How long a drag rests on a folder before it opens.
    static constexpr int SpringDelayMs = 1000;
    // Test seam: the folder hover's timer, and running it out at once.
    const QTimer *springTimer() const { return m_springTimer; }
    qint32 hoverFolderId() const { return m_hoverFolderId; }
    qint32 draggedFolderId() const { return m_draggedFolderId; }
    void runOutSpringTimer();

public Q_SLOTS:
    // Stops the spring timer. Nothing here connects it; it stays a slot others may call by name.
    void stopTimer();
    // Forgets the folder a drag started on.
    void resetDraggedId();

Q_SIGNALS:
    // ListMode or GridMode applied.
    void viewChanged(int mode);
    // After every selection change: the one selected index, or an invalid one.
    void selectionChanged(const QModelIndex &index);
    // A clip (not a folder) double-clicked; the rect is its place in the view.
    void mediaDoubleClick(const QModelIndex &index, const QRect &mediaItemRect, QWidget *mediaItemRectContext);
    // A drag leaves the view; the receiver takes the data and runs the drag.
    void dragStarted(QWidget *source, QMimeData *data);
    // An item (not a folder) clicked or dragged in a browse-only view.
    void paintingStarted(Archive::ArrayId arrayId, Archive::ObjectId objectId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct FolderCrumb
    {
        Archive::ObjectId folderId;
        QString name;
        int scrollPosition = 0;
    };
    struct MediaTypeEntry
    {
        std::vector<FolderCrumb> trail;
        QAbstractItemModel *sourceModel = nullptr;
        QSortFilterProxyModel *filterModel = nullptr;
        QItemSelectionModel *selectionModel = nullptr;
        std::unique_ptr<MediaLibraryWidgetMediaType> type;
    };

    MediaTypeEntry *currentEntry();
    const MediaTypeEntry *currentEntry() const;
    void retranslate();
    void rebuildBreadcrumbs();
    void applyFolder(const FolderCrumb &crumb);
    void refreshFolder();
    void onItemDoubleClicked(const QModelIndex &index);
    void onPaintRequest(const QModelIndex &index);
    void forwardDrag(QWidget *source, QMimeData *data);
    void onSearchTextChanged(const QString &text);
    void springOpen();
    bool dragMove(QDragMoveEvent *event);
    void updateActions();
    void selectForUse(const QModelIndex &index);
    QModelIndexList selectedIndexes() const;
    bool canCreate() const;
    void createItem();
    void createFolder();
    void renameSelected();
    void copySelected();
    // A drag's move by keys: Cut marks the selection, and Paste in another folder moves it there
    // as a drop of it would, once.
    void cutSelected();
    void paste();
    void deleteSelected();
    void replaceSelected();
    void editSelected();

    QPushButton *m_newButton;
    QPushButton *m_deleteButton;
    QPushButton *m_newFolderButton;
    BreadcrumbWidget *m_breadcrumb;
    SearchField *m_search;
    SegmentedControl *m_viewEdit;
    PresetListView *m_view;
    std::map<quint8, MediaTypeEntry> m_mediaTypes;
    int m_currentType = 255;
    int m_browseOnly = -1;
    QAction *m_rename;
    QAction *m_cut;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_delete;
    QAction *m_replace;
    QAction *m_edit;
    QAction *m_use = nullptr;
    std::function<bool(const QMimeData &)> m_useAccepts;
    QTimer *m_springTimer;
    bool m_readOnly = false;
    // -8: no drag seen since the last reset; -1: over no folder.
    qint32 m_hoverFolderId = -8;
    qint32 m_draggedFolderId = -1;
    // While a drag that this view started runs.
    bool m_ownDrag = false;
    bool m_searching = false;
    std::unique_ptr<OrvikBreadcrumbDelegate> m_breadcrumbDelegate;
    MediaLibraryItemPainter *m_painter;
    MediaLibraryDelegate *m_delegate;
    std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> m_folderStrategy;
};
