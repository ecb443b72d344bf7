#include "media/view/medialibrarywidget.h"

#include "media/medialibrarywidgetmediatype.h"
#include "media/medialibrarywidgetobjectfolderstrategy.h"
#include "media/objectfolderfiltermodel.h"
#include "media/objectfoldermodel.h"
#include "media/view/medialibrarydelegate.h"
#include "media/view/medialibraryitempainter.h"

#include "lx_objects/objectfolder.h"
#include "model/displaynames.h"
#include "model/showdatabaselayout.h"

#include "archive/archiveobjectevent.h"
#include "archive/arraychangesignal.h"
#include "archive/objectaccess.h"

#include "gui_kit/actiontooltip.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/segmentedcontrol.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMetaMethod>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace {

constexpr int FolderKind = 4;
constexpr int ClipKind = 3;

} // namespace

MediaLibraryWidget::MediaLibraryWidget(QAbstractItemModel *source, qint32 rootFolder, QWidget *parent)
    : QWidget(parent),
      m_breadcrumb(new BreadcrumbWidget(this)),
      m_search(new SearchField(this)),
      m_mode(new SegmentedControl(this)),
      m_view(new PresetListView(this)),
      m_filter(new ObjectFolderFilterModel(this)),
      m_springTimer(new QTimer(this)),
      m_replace(new QAction(tr("Replace..."), this)),
      m_rename(new QAction(tr("Rename..."), this)),
      m_copy(new QAction(tr("Copy"), this)),
      m_paste(new QAction(tr("Paste"), this)),
      m_delete(new QAction(tr("Delete"), this)),
      m_newButton(new QPushButton(tr("New"), this)),
      m_deleteButton(new QPushButton(tr("Delete"), this)),
      m_newFolderButton(new QPushButton(tr("New Folder"), this)),
      m_delegate(new MediaLibraryDelegate(this))
{
    m_replace->setVisible(false);
    connect(m_replace, &QAction::triggered, this, &MediaLibraryWidget::replaceSelected);
    m_springTimer->setSingleShot(true);
    m_springTimer->setInterval(SpringDelayMs);
    connect(m_springTimer, &QTimer::timeout, this, &MediaLibraryWidget::springOpen);
    setObjectName(QStringLiteral("MediaLibraryWidget"));
    m_trail.push_back({rootFolder, tr("Media")});
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_filter->setSourceModel(source);
    m_filter->setRootFolder(rootFolder);
    m_view->setItemPainter(new MediaLibraryItemPainter);
    m_view->setModel(m_filter);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setReadOnly(false);
    m_view->viewport()->installEventFilter(this);
    m_delegate->setLibraryWidget(this);
    m_view->setItemDelegate(m_delegate);
    connect(m_delegate, &MediaLibraryDelegate::editingStarted, m_view, &PresetListView::onEditingStarted);

    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_newFolderButton->setObjectName(QStringLiteral("newFolderButton"));
    connect(m_newButton, &QPushButton::clicked, this, &MediaLibraryWidget::createItem);
    connect(m_deleteButton, &QPushButton::clicked, this, &MediaLibraryWidget::deleteSelected);
    connect(m_newFolderButton, &QPushButton::clicked, this, &MediaLibraryWidget::createFolder);
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste->setShortcut(QKeySequence::Paste);
    m_delete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    for (QAction *action : {m_copy, m_paste, m_delete}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        setActionToolTip(action, action->shortcut(), action->text());
        addAction(action);
    }
    connect(m_rename, &QAction::triggered, this, &MediaLibraryWidget::renameSelected);
    connect(m_copy, &QAction::triggered, this, &MediaLibraryWidget::copySelected);
    connect(m_paste, &QAction::triggered, this, &MediaLibraryWidget::paste);
    connect(m_delete, &QAction::triggered, this, &MediaLibraryWidget::deleteSelected);

    m_mode->addSegment(tr("Grid"), 0);
    m_mode->addSegment(tr("List"), 1);
    m_mode->setCurrentIndex(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_breadcrumb, 1);
    top->addWidget(m_mode);
    // The three buttons centred above the browser.
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_newFolderButton);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(buttons);
    layout->addLayout(top);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);
    m_breadcrumb->addBreadcrumb(m_trail.front().name, rootFolder);

    connect(m_mode, &SegmentedControl::currentIndexChanged, this, &MediaLibraryWidget::setDisplayOption);
    connect(m_breadcrumb, &BreadcrumbWidget::breadcrumbClicked, this, &MediaLibraryWidget::showCrumb);
    connect(m_search, &QLineEdit::textChanged, this, &MediaLibraryWidget::search);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &MediaLibraryWidget::onItemDoubleClicked);
    connect(m_view, &PresetListView::dragStarted, this, &MediaLibraryWidget::forwardDrag);
    connect(m_view, &PresetListView::presetPaintRequest, this, &MediaLibraryWidget::activate);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MediaLibraryWidget::updateActions);
    setTabOrder(m_newButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_newFolderButton);
    setTabOrder(m_newFolderButton, m_search);
    setTabOrder(m_search, m_mode);
    setTabOrder(m_mode, m_view);
    updateActions();
}

MediaLibraryWidget::~MediaLibraryWidget() = default;

void MediaLibraryWidget::setDisplayOption(int option)
{
    m_view->setDisplayOption(option);
    if (m_mode->currentIndex() != option) {
        const QSignalBlocker blocker(m_mode);
        m_mode->setCurrentIndex(option);
    }
    Q_EMIT viewChanged(option);
}

int MediaLibraryWidget::displayOption() const
{
    return m_view->displayOption();
}

void MediaLibraryWidget::activate(const QModelIndex &index)
{
    if (index.isValid() && index.data(ObjectFolderModel::KindRole).toInt() == FolderKind)
        openFolder(index.data(ObjectFolderModel::IdRole).toInt(), index.data().toString());
}

void MediaLibraryWidget::onItemDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (index.data(ObjectFolderModel::KindRole).toInt() == FolderKind)
        activate(index);
    else
        Q_EMIT mediaDoubleClick(index, m_view->visualRect(index), m_view);
}

void MediaLibraryWidget::forwardDrag(QWidget *source, QMimeData *data)
{
    // Nobody to run the drag would leave the data behind.
    if (!isSignalConnected(QMetaMethod::fromSignal(&MediaLibraryWidget::dragStarted))) {
        delete data;
        return;
    }
    Q_EMIT dragStarted(source, data);
}

void MediaLibraryWidget::openFolder(qint32 folderId, const QString &name)
{
    m_search->clear();
    m_trail.push_back({folderId, name});
    m_breadcrumb->addBreadcrumb(name, folderId);
    m_filter->setRootFolder(folderId);
}

void MediaLibraryWidget::showCrumb(int index)
{
    if (index < 0 || size_t(index) >= m_trail.size())
        return;
    m_search->clear();
    while (m_trail.size() > size_t(index) + 1) {
        m_trail.pop_back();
        m_breadcrumb->popBack();
    }
    m_filter->setRootFolder(currentFolder());
}

void MediaLibraryWidget::navigateToFolder(qint32 folderId)
{
    // The chain of folders up to the library root, which the first crumb already shows.
    std::vector<qint32> chain;
    for (qint32 id = folderId; id != m_trail.front().folderId && chain.size() < 4096;) {
        const Archive::ObjectPtr<ObjectFolder> folder =
            Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
        if (!folder)
            return; // not below the root: stay
        chain.push_back(id);
        id = folder->parent();
    }
    showCrumb(0);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const QModelIndex row = m_filter->mapFromSource(
            static_cast<const ObjectFolderModel *>(m_filter->sourceModel())->indexForFolder(*it));
        openFolder(*it, row.isValid() ? row.data().toString()
                                      : m_folderStrategy ? m_folderStrategy->folderName(Archive::ObjectId(*it))
                                                         : QString());
    }
}

void MediaLibraryWidget::handleObjectCreatedEvent(const ArchiveObjectEvent &event)
{
    auto *folders = dynamic_cast<ObjectFolderModel *>(m_filter->sourceModel());
    if (!folders || !isActiveWindow() || m_readOnly)
        return;
    QItemSelectionModel *selection = m_view->selectionModel();
    if (event.arrayId() == ClipKind) {
        // Only clips that all landed in one folder bring it into view.
        std::vector<QModelIndex> rows;
        qint32 parent = -1;
        bool oneFolder = true;
        event.objectIds().forEachRun([&](uint64_t first, uint64_t last) {
            for (uint64_t id = first; id <= last && oneFolder; ++id) {
                const QModelIndex row =
                    folders->indexForObject(Archive::ObjectTag(0, ClipKind, Archive::ObjectId(id)));
                if (!row.isValid())
                    continue;
                const qint32 rowParent = row.data(ObjectFolderModel::ParentRole).toInt();
                oneFolder = rows.empty() || rowParent == parent;
                parent = rowParent;
                rows.push_back(row);
            }
        });
        if (rows.empty() || !oneFolder)
            return;
        if (parent != currentFolder())
            navigateToFolder(parent);
        QItemSelection made;
        for (const QModelIndex &row : rows) {
            const QModelIndex shown = m_filter->mapFromSource(row);
            if (shown.isValid())
                made.select(shown, shown);
        }
        selection->select(made, QItemSelectionModel::ClearAndSelect);
        return;
    }
    if (event.arrayId() == FolderKind) {
        const Archive::ObjectId id = event.singleObjectId();
        if (id == Archive::ObjectId(-1))
            return;
        const QModelIndex row = m_filter->mapFromSource(folders->indexForFolder(qint32(id)));
        if (!row.isValid())
            return;
        selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        // A new folder is named at once.
        if (isActiveWindow())
            static_cast<QAbstractItemView *>(m_view)->edit(row);
    }
}

void MediaLibraryWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != FolderKind || !change.changes)
        return;
    std::set<qint32> removed;
    std::map<qint32, QString> renamed;
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const qint32 id = qint32(object.objectId);
        const Archive::ObjectPtr<ObjectFolder> before = object.previousVersion;
        const Archive::ObjectPtr<ObjectFolder> after = object.newVersion;
        if (!after)
            removed.insert(id);
        else if (before && before->name() != after->name())
            renamed[id] = Vesk::objectFolderName(id);
    }
    // Removing a folder removes its sub-folders, so what goes is always the end of the trail.
    size_t keep = m_trail.size();
    bool changed = false;
    for (size_t i = m_trail.size(); i-- > 1;) {
        if (removed.count(m_trail[i].folderId))
            keep = i;
        const auto name = renamed.find(m_trail[i].folderId);
        if (name != renamed.end() && name->second != m_trail[i].name) {
            m_trail[i].name = name->second;
            changed = true;
        }
    }
    if (keep == m_trail.size() && !changed)
        return;
    m_trail.resize(keep);
    m_breadcrumb->clear();
    for (const Crumb &crumb : m_trail)
        m_breadcrumb->addBreadcrumb(crumb.name, crumb.folderId);
    if (m_filter->rootFolder() != currentFolder()) {
        m_search->clear();
        m_filter->setRootFolder(currentFolder());
        updateActions();
    }
}

void MediaLibraryWidget::reset()
{
    showCrumb(0);
    // The folder tree of another location: the subtree is taken again.
    const qint32 root = currentFolder();
    m_filter->setRootFolder(-1);
    m_filter->setRootFolder(root);
}

void MediaLibraryWidget::search(const QString &text)
{
    m_filter->setFilterEnabled(!text.isEmpty());
    m_filter->setFilterFixedString(text);
    updateActions();
}

void MediaLibraryWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setReadOnly(readOnly);
    m_search->setEnabled(!readOnly);
    m_springTimer->stop();
    // Nothing to select either: a click only opens.
    m_view->setSelectionMode(readOnly ? QAbstractItemView::NoSelection : QAbstractItemView::ExtendedSelection);
    updateActions();
}

void MediaLibraryWidget::setMediaType(std::unique_ptr<MediaLibraryWidgetMediaType> type)
{
    m_type = std::move(type);
    m_newButton->setText(tr("Import..."));
    updateActions();
}

void MediaLibraryWidget::setFolderStrategy(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> strategy)
{
    m_folderStrategy = std::move(strategy);
    updateActions();
}

bool MediaLibraryWidget::canCreate() const
{
    // New items go into the folder shown, which a search hides.
    return !m_readOnly && m_search->text().isEmpty();
}

void MediaLibraryWidget::updateActions()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    const bool any = !selected.isEmpty() && !m_readOnly;
    const bool single = selected.size() == 1 && !m_readOnly;
    m_replace->setVisible(m_type && single && selected.front().data(ObjectFolderModel::KindRole).toInt() == ClipKind);
    m_rename->setEnabled(single);
    m_copy->setEnabled(!selected.isEmpty());
    m_delete->setEnabled(any && m_folderStrategy);
    m_deleteButton->setEnabled(any && m_folderStrategy);
    m_paste->setEnabled(canCreate());
    m_newButton->setEnabled(canCreate() && m_type);
    m_newFolderButton->setEnabled(canCreate() && m_folderStrategy);
    Q_EMIT selectionChanged(selected.size() == 1 ? selected.front() : QModelIndex());
}

void MediaLibraryWidget::createItem()
{
    if (m_type && canCreate())
        m_type->create(Archive::ObjectId(currentFolder()), this);
}

void MediaLibraryWidget::createFolder()
{
    if (m_folderStrategy && canCreate())
        m_folderStrategy->createFolder(Archive::ObjectId(currentFolder()));
}

void MediaLibraryWidget::renameSelected()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (!m_readOnly && selected.size() == 1)
        static_cast<QAbstractItemView *>(m_view)->edit(selected.front());
}

void MediaLibraryWidget::copySelected()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return;
    if (QMimeData *data = m_filter->mimeData(selected))
        QApplication::clipboard()->setMimeData(data);
}

void MediaLibraryWidget::paste()
{
    // The model checks the payload: ids that must exist, files that must be local.
    auto *folders = dynamic_cast<ObjectFolderModel *>(m_filter->sourceModel());
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (folders && data && canCreate())
        folders->dropOnFolder(data, currentFolder(), -1, Qt::CopyAction);
}

void MediaLibraryWidget::deleteSelected()
{
    if (m_readOnly || !m_folderStrategy)
        return;
    // Several columns of a row give one tag.
    std::set<Archive::ObjectTag> tags;
    for (const QModelIndex &index : m_view->selectionModel()->selectedIndexes())
        tags.insert(Archive::ObjectTag(0, Archive::ArrayId(index.data(ObjectFolderModel::KindRole).toUInt()),
                                       Archive::ObjectId(index.data(ObjectFolderModel::IdRole).toUInt())));
    if (!tags.empty())
        m_folderStrategy->deleteObjects(tags);
}

QRect MediaLibraryWidget::editorRect(const QModelIndex &index) const
{
    const QRect rect = m_view->visualRect(index);
    const int a = 4, b = 4, c = 32, d = 4, e = 2;
    if (m_view->displayOption() == PresetListView::Grid)
        return rect.adjusted(0, d + c + e, 1, 0);
    if (index.data(ObjectFolderModel::KindRole).toInt() == ClipKind)
        return rect.adjusted(c + b + a - 2, a - 2, 0, 0);
    // A one-line editor on the vertically centred name.
    return rect.adjusted(c + b + a - 2, (rect.height() - fontMetrics().height() - 1) / 2, 0, 0);
}

void MediaLibraryWidget::replaceSelected()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    if (m_type && !m_readOnly && selected.size() == 1
        && selected.front().data(ObjectFolderModel::KindRole).toInt() == ClipKind)
        m_type->replace(Archive::ObjectId(selected.front().data(ObjectFolderModel::IdRole).toUInt()), this);
}

bool MediaLibraryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        // Read-only, there is nothing to offer.
        event->accept();
        if (m_readOnly)
            return true;
        QMenu menu;
        for (QAction *action : {m_replace, m_rename, m_copy, m_paste, m_delete})
            if (action->isVisible())
                menu.addAction(action);
        if (!menu.actions().isEmpty())
            menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        const QModelIndex index = m_view->indexAt(static_cast<QDragMoveEvent *>(event)->pos());
        const qint32 folder = index.isValid() && index.data(ObjectFolderModel::KindRole).toInt() == FolderKind
                                  ? index.data(ObjectFolderModel::IdRole).toInt()
                                  : -1;
        if (folder != m_hoverFolder) {
            m_hoverFolder = folder;
            if (folder == -1 || m_readOnly)
                m_springTimer->stop();
            else
                m_springTimer->start();
        }
        break;
    }
    case QEvent::DragLeave:
    case QEvent::Drop:
        m_hoverFolder = -1;
        m_springTimer->stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MediaLibraryWidget::springOpen()
{
    for (int row = 0; row < m_filter->rowCount(); ++row) {
        const QModelIndex candidate = m_filter->index(row, 0);
        if (candidate.data(ObjectFolderModel::KindRole).toInt() == FolderKind
            && candidate.data(ObjectFolderModel::IdRole).toInt() == m_hoverFolder) {
            const qint32 folder = m_hoverFolder;
            m_hoverFolder = -1;
            openFolder(folder, candidate.data().toString());
            return;
        }
    }
}
