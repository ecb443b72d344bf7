#pragma once

#include <QWidget>

#include <memory>
#include <vector>

class ArchiveObjectEvent;
namespace Archive {
struct ArrayChangeSignal;
}
class BreadcrumbWidget;
class MediaLibraryDelegate;
class MediaLibraryWidgetMediaType;
class MediaLibraryWidgetObjectFolderStrategy;
class QAction;
class QPushButton;
class ObjectFolderFilterModel;
class PresetListView;
class QAbstractItemModel;
class QMimeData;
class QModelIndex;
class SearchField;
class SegmentedControl;
class QTimer;

// The browser of the media library: one folder of the clip model at a time as a grid of icons
// or a list, a breadcrumb trail back to the library root, and a search of the folder's subtree.
// Double-clicking a folder walks into it, and so does a drag that hovers over it for a second.
// Read-only, nothing can be dropped or renamed. Its edits (import, new folder, rename, paste,
// delete) go through the media type, the folder strategy and the model, which push the commands;
// the widget itself pushes none. GUI thread only.
class MediaLibraryWidget : public QWidget
{
    Q_OBJECT

public:
    // source: the clip model (rows keyed by kind and id, the parent folder in role 259).
    explicit MediaLibraryWidget(QAbstractItemModel *source, qint32 rootFolder, QWidget *parent = nullptr);
    ~MediaLibraryWidget() override;

    ObjectFolderFilterModel *filterModel() const { return m_filter; }
    PresetListView *view() const { return m_view; }
    BreadcrumbWidget *breadcrumb() const { return m_breadcrumb; }
    SearchField *searchField() const { return m_search; }

    // 0 grid, 1 list (PresetListView's options).
    void setDisplayOption(int option);
    int displayOption() const;

    qint32 currentFolder() const { return m_trail.back().folderId; }
    // Walks into a folder below the one shown.
    void openFolder(qint32 folderId, const QString &name);
    // Walks back to the crumb at index (0 is the root).
    void showCrumb(int index);
    // Shows the folder (the trail rebuilt from the library root down to it).
    void navigateToFolder(qint32 folderId);
    // After a create command: imported clips bring their folder into view; a new folder is
    // selected and, while the window is active, opened for naming.
    void handleObjectCreatedEvent(const ArchiveObjectEvent &event);
    // Every commit of the folder array: a removed folder on the trail cuts it back above the
    // folder, a renamed one renames its crumb.
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);
    // Back to the root and no search, as when a location opens.
    void reset();

    // Read-only: no drops, renames, search, context menu or edits.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The kind's own actions ("Replace..."); taken over.
    void setMediaType(std::unique_ptr<MediaLibraryWidgetMediaType> type);
    // Shown only for one selected clip while the widget is not read-only.
    QAction *replaceAction() const { return m_replace; }

    // New folders and deletions; taken over. Without one, "New Folder" and Delete stay disabled.
    void setFolderStrategy(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> strategy);

    QPushButton *newButton() const { return m_newButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *newFolderButton() const { return m_newFolderButton; }
    QAction *renameAction() const { return m_rename; }
    QAction *copyAction() const { return m_copy; }
    QAction *pasteAction() const { return m_paste; }
    QAction *deleteAction() const { return m_delete; }

    // Where the inline rename editor of an item goes: below the icon in the grid, beside it in
    // the list.
    QRect editorRect(const QModelIndex &index) const;

    // How long a drag hovers over a folder before it opens.
    static constexpr int SpringDelayMs = 1000;

Q_SIGNALS:
    void viewChanged(int option);
    // After every selection change: the one selected index, or an invalid one.
    void selectionChanged(const QModelIndex &index);
    // A clip (not a folder) double-clicked; the rect is its place in the view.
    void mediaDoubleClick(const QModelIndex &index, const QRect &mediaItemRect, QWidget *mediaItemRectContext);
    // A drag leaves the view; the receiver takes the data and runs the drag.
    void dragStarted(QWidget *source, QMimeData *data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Crumb
    {
        qint32 folderId;
        QString name;
    };

    void activate(const QModelIndex &index);
    void onItemDoubleClicked(const QModelIndex &index);
    void forwardDrag(QWidget *source, QMimeData *data);
    void search(const QString &text);
    void springOpen();
    void updateActions();
    void replaceSelected();
    void createItem();
    void createFolder();
    void renameSelected();
    void copySelected();
    void paste();
    void deleteSelected();
    bool canCreate() const;

    BreadcrumbWidget *m_breadcrumb;
    SearchField *m_search;
    SegmentedControl *m_mode;
    PresetListView *m_view;
    ObjectFolderFilterModel *m_filter;
    std::vector<Crumb> m_trail;
    QTimer *m_springTimer;
    qint32 m_hoverFolder = -1;
    bool m_readOnly = false;
    QAction *m_replace;
    QAction *m_rename;
    QAction *m_copy;
    QAction *m_paste;
    QAction *m_delete;
    QPushButton *m_newButton;
    QPushButton *m_deleteButton;
    QPushButton *m_newFolderButton;
    MediaLibraryDelegate *m_delegate;
    std::unique_ptr<MediaLibraryWidgetMediaType> m_type;
    std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> m_folderStrategy;
};
