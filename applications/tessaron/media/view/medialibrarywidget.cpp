/*
 * Browses stored media objects folder by folder, one media type at a time, in a list or grid with
 * a breadcrumb trail and a search field. Each registered type keeps its own filter model,
 * selection model and trail, and switching type hands these to the one shared view. Navigation
 * changes the trail first and then points the filter model at the trail's last folder. Selection,
 * search and restriction changes end in one method that recomputes which actions are available and
 * tells the host. Edits are passed on to the media type, the folder strategy or the source model,
 * while an event filter handles keys, the context menu and folders that open under a hovering
 * drag.
 */
#include "media/view/medialibrarywidget.h"

#include "media/mediaclipfolderrecord.h"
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
#include "archive/databases.h"
#include "archive/objectaccess.h"

#include "gui_kit/actiontooltip.h"
#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/focusmark.h"
#include "gui_kit/orvikbreadcrumbdelegate.h"
#include "gui_kit/orvikstyle.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/segmentedcontrol.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QDragMoveEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMetaMethod>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QSpacerItem>
#include <QTimer>

#include <set>

namespace {

constexpr int FolderKind = 4;
constexpr int ClipKind = 3;
// A row is identified by kind and id together, since folders and clips share one model; these
// roles read both, plus the folder that holds the row.
constexpr int ArrayIdRole = ObjectFolderModel::KindRole;
constexpr int ObjectIdRole = ObjectFolderModel::IdRole;
constexpr int ParentIdRole = ObjectFolderModel::ParentRole;
// Beside a payload on the clipboard: Cut put it there, so its Paste moves what it names.
const QString CutMarkType = QStringLiteral("application/x-com-velmoractl-mediaclipfolders-cut");

// An invalid index gives false, so a negated call does not prove that a clip is there; callers
// check validity or selection size as well.
bool isFolder(const QModelIndex &index)
{
    return index.isValid() && index.data(ArrayIdRole).toInt() == FolderKind;
}

// A view-mode segment's glyph: link-coloured when off, window-coloured on the checked segment.
QIcon patternIcon(int pattern, const QPalette &palette)
{
    QIcon icon;
    icon.addPixmap(OrvikStyle::patternPixmap(pattern, Qt::transparent, palette.color(QPalette::Link)),
                   QIcon::Normal, QIcon::Off);
    icon.addPixmap(OrvikStyle::patternPixmap(pattern, Qt::transparent, palette.color(QPalette::Window)),
                   QIcon::Normal, QIcon::On);
    return icon;
}

} // namespace

// The folder strategy may be null. Creating folders, cutting and deleting are then disabled, while
// browsing, copying and creating items still work.
MediaLibraryWidget::MediaLibraryWidget(std::unique_ptr<MediaLibraryWidgetObjectFolderStrategy> folderStrategy,
                                       QWidget *parent)
    : QWidget(parent),
      m_newButton(new QPushButton(this)),
      m_deleteButton(new QPushButton(this)),
      m_newFolderButton(new QPushButton(this)),
      m_breadcrumb(new BreadcrumbWidget(this)),
      m_search(new SearchField(this)),
      m_viewEdit(new SegmentedControl(this)),
      m_view(new PresetListView(this)),
      m_rename(new QAction(this)),
      m_cut(new QAction(this)),
      m_copy(new QAction(this)),
      m_paste(new QAction(this)),
      m_delete(new QAction(this)),
      m_replace(new QAction(this)),
      m_edit(new QAction(this)),
      m_springTimer(new QTimer(this)),
      m_breadcrumbDelegate(std::make_unique<OrvikBreadcrumbDelegate>()),
      m_painter(new MediaLibraryItemPainter),
      m_delegate(new MediaLibraryDelegate(this)),
      m_folderStrategy(std::move(folderStrategy))
{
    // The widget's signals carry these id types, and Qt needs them registered by name before a
    // queued connection can copy them.
    qRegisterMetaType<Archive::ArrayId>("Archive::ArrayId");
    qRegisterMetaType<Archive::ObjectId>("Archive::ObjectId");
    setObjectName(QStringLiteral("MediaLibraryWidget"));
    resize(321, 321);

    // The form: the buttons centred on top, the trail, the search and the view control, the view.
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("buttonBar"));
    auto *buttons = new QHBoxLayout(buttonBar);
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setContentsMargins(0, 0, 0, 0);
    // This spacer and its twin after the buttons take equal shares of the spare width, which is
    // what keeps the buttons in the middle.
    buttons->addItem(new QSpacerItem(0, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    m_newButton->setObjectName(QStringLiteral("newButton"));
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_newFolderButton->setObjectName(QStringLiteral("newFolderButton"));
    m_newButton->setText(tr("New"));
    buttons->addWidget(m_newButton);
    buttons->addWidget(m_deleteButton);
    buttons->addWidget(m_newFolderButton);
    buttons->addItem(new QSpacerItem(0, 20, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    layout->addWidget(buttonBar, 0, 0);
    auto *trail = new QGridLayout;
    trail->setObjectName(QStringLiteral("gridLayout_2"));
    trail->setContentsMargins(6, 4, 6, 4);
    m_breadcrumb->setObjectName(QStringLiteral("breadCrumbWidget"));
    m_breadcrumb->setMinimumSize(0, 20);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_viewEdit->setObjectName(QStringLiteral("viewEdit"));
    trail->addWidget(m_breadcrumb, 0, 0, 1, 2);
    trail->addWidget(m_search, 1, 0);
    trail->addWidget(m_viewEdit, 1, 1);
    layout->addLayout(trail, 1, 0);
    m_view->setObjectName(QStringLiteral("folderContentsView"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_view, 2, 0);
    showFocusMark(m_view);

    const int glyph = int(dpiScaled(16));
    m_viewEdit->setIconSize(QSize(glyph, glyph));
    m_viewEdit->addSegment(patternIcon(0, palette()));
    m_viewEdit->addSegment(patternIcon(1, palette()));
    m_viewEdit->setCurrentIndex(ListMode);

    m_breadcrumbDelegate->install(m_breadcrumb);
    m_search->installEventFilter(this);

    m_delegate->setLibraryWidget(this);
    connect(m_delegate, &MediaLibraryDelegate::editingStarted, m_view, &PresetListView::onEditingStarted);
    m_view->setItemDelegate(m_delegate);
    // Both the view and its viewport are watched because key presses arrive at the view, while
    // mouse context menus and drag events arrive at the viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    m_view->setDragEnabled(true);
    m_view->setDropIndicatorShown(true);

    // These two stay hidden until updateActions finds a single selected row they apply to; the
    // context menu leaves out invisible actions.
    m_replace->setVisible(false);
    m_edit->setVisible(false);
    m_cut->setShortcut(QKeySequence::Cut);
    m_copy->setShortcut(QKeySequence::Copy);
    m_paste->setShortcut(QKeySequence::Paste);
    // Delete comes first because shortcut() returns the first of the list, and that is the key
    // retranslate passes on for the tooltip.
    m_delete->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::Key_Backspace)});
    for (QAction *action : {m_rename, m_cut, m_copy, m_paste, m_delete, m_replace, m_edit})
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut only works once its action belongs to a widget, so the four actions with keys are
    // added here; the others are reached through the context menu.
    for (QAction *action : {m_cut, m_copy, m_paste, m_delete})
        addAction(action);
    connect(m_rename, &QAction::triggered, this, &MediaLibraryWidget::renameSelected);
    connect(m_cut, &QAction::triggered, this, &MediaLibraryWidget::cutSelected);
    connect(m_copy, &QAction::triggered, this, &MediaLibraryWidget::copySelected);
    connect(m_paste, &QAction::triggered, this, &MediaLibraryWidget::paste);
    connect(m_delete, &QAction::triggered, this, &MediaLibraryWidget::deleteSelected);
    connect(m_replace, &QAction::triggered, this, &MediaLibraryWidget::replaceSelected);
    connect(m_edit, &QAction::triggered, this, &MediaLibraryWidget::editSelected);
    m_view->setItemPainter(m_painter);

    // No type is registered yet, so this sets the texts and leaves the current type at NoType.
    retranslate();
    m_newButton->setEnabled(false);
    m_deleteButton->setEnabled(false);
    m_newFolderButton->setEnabled(false);

    connect(m_newButton, &QPushButton::clicked, this, &MediaLibraryWidget::createItem);
    connect(m_deleteButton, &QPushButton::clicked, this, &MediaLibraryWidget::deleteSelected);
    connect(m_newFolderButton, &QPushButton::clicked, this, &MediaLibraryWidget::createFolder);
    connect(m_viewEdit, &SegmentedControl::clicked, this, [this](int mode) {
        m_view->setDisplayOption(mode == GridMode ? PresetListView::Grid : PresetListView::List);
        Q_EMIT viewChanged(mode);
    });
    connect(m_breadcrumb, &BreadcrumbWidget::breadcrumbClicked, this, &MediaLibraryWidget::onBreadcrumbClicked);
    connect(m_search, &QLineEdit::textChanged, this, &MediaLibraryWidget::onSearchTextChanged);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &MediaLibraryWidget::onItemDoubleClicked);
    connect(m_view, &PresetListView::presetPaintRequest, this, &MediaLibraryWidget::onPaintRequest);
    connect(m_view, &PresetListView::dragStarted, this, &MediaLibraryWidget::forwardDrag);
    // Single-shot and restarted whenever a drag reaches another folder, so it runs out only after
    // the pointer has stayed on one folder for the whole delay.
    m_springTimer->setSingleShot(true);
    m_springTimer->setInterval(SpringDelayMs);
    connect(m_springTimer, &QTimer::timeout, this, &MediaLibraryWidget::springOpen);
    setTabOrder(m_newButton, m_deleteButton);
    setTabOrder(m_deleteButton, m_newFolderButton);
    setTabOrder(m_newFolderButton, m_search);
    setTabOrder(m_search, m_viewEdit);
    setTabOrder(m_viewEdit, m_view);

    // Neither browse-only nor restricted until the host says.
    m_browseOnly = 0;
    m_deleteButton->setVisible(true);
    m_view->setReadOnly(false);
}

// With the model detached first, the view no longer refers to a filter model while the child
// objects are destroyed one after another.
MediaLibraryWidget::~MediaLibraryWidget()
{
    // The view's delegate and painter go with it; the filter models are children of this widget.
    m_view->setModel(nullptr);
}

// Returns null when no type is current. The range test matters because the key is cut to eight
// bits: without it a type of -1 would look up 255, and 256 would look up 0.
MediaLibraryWidget::MediaTypeEntry *MediaLibraryWidget::currentEntry()
{
    const auto entry = m_mediaTypes.find(quint8(m_currentType));
    return m_currentType >= 0 && m_currentType < 256 && entry != m_mediaTypes.end() ? &entry->second : nullptr;
}

// The non-const overload only looks up and changes nothing, so one lookup can serve both.
const MediaLibraryWidget::MediaTypeEntry *MediaLibraryWidget::currentEntry() const
{
    return const_cast<MediaLibraryWidget *>(this)->currentEntry();
}

// Null when no type is current, and also when the type brought a filter model of another class, so
// callers test the result.
ObjectFolderFilterModel *MediaLibraryWidget::filterModel() const
{
    const MediaTypeEntry *entry = currentEntry();
    return entry ? qobject_cast<ObjectFolderFilterModel *>(entry->filterModel) : nullptr;
}

QItemSelectionModel *MediaLibraryWidget::selectionModel() const
{
    const MediaTypeEntry *entry = currentEntry();
    return entry ? entry->selectionModel : nullptr;
}

// The trail has at least its root crumb: addMediaType pushes one, and each place that shortens the
// trail keeps the first. So back() needs no check here, and -1 means that no type is current.
qint32 MediaLibraryWidget::currentFolder() const
{
    const MediaTypeEntry *entry = currentEntry();
    return entry ? qint32(entry->trail.back().folderId) : -1;
}

// Ignores a null type, a number outside 0 to 255 and a number already registered. The entry is
// stored only once its models exist, so a type without a filter model leaves the map unchanged.
void MediaLibraryWidget::addMediaType(int type, std::unique_ptr<MediaLibraryWidgetMediaType> mediaType)
{
    if (!mediaType || type < 0 || type > 255 || m_mediaTypes.count(quint8(type)))
        return;
    MediaTypeEntry entry;
    entry.trail.push_back({mediaType->rootFolder(), mediaType->name(), 0});
    entry.sourceModel = mediaType->sourceModel(nullptr);
    entry.filterModel = mediaType->createFilterModel(entry.sourceModel, this);
    if (!entry.filterModel)
        return; // nothing to show it through
    entry.selectionModel = mediaType->createSelectionModel(entry.filterModel);
    if (!entry.selectionModel)
        entry.selectionModel = new QItemSelectionModel(entry.filterModel);
    // Each filter model owns its selection model.
    if (!entry.selectionModel->parent())
        entry.selectionModel->setParent(entry.filterModel);
    // Moved last, because the calls above still go through mediaType.
    entry.type = std::move(mediaType);
    m_mediaTypes.emplace(quint8(type), std::move(entry));
}

void MediaLibraryWidget::selectFirstMediaType()
{
    if (!m_mediaTypes.empty())
        setCurrentMediaType(m_mediaTypes.begin()->first);
}

// Asking for the type already shown does nothing, which is why retranslate resets the current type
// before it calls this to have everything built again.
void MediaLibraryWidget::setCurrentMediaType(int type)
{
    if (type == m_currentType || type < 0 || type > 255 || !m_mediaTypes.count(quint8(type)))
        return;
    // Has to be read before m_currentType changes, since selectionModel() looks up the current
    // type's entry.
    QItemSelectionModel *previous = selectionModel();
    m_currentType = type;
    MediaTypeEntry &entry = *currentEntry();
    m_newButton->setEnabled(!m_readOnly);
    m_newFolderButton->setEnabled(!m_readOnly && m_folderStrategy);
    rebuildBreadcrumbs();
    if (previous)
        disconnect(previous, &QItemSelectionModel::selectionChanged, this, &MediaLibraryWidget::updateActions);
    m_view->setModel(entry.filterModel);
    // Must follow setModel, because Qt's item views install a fresh selection model there and
    // accept only one that works on the view's own model.
    m_view->setSelectionModel(entry.selectionModel);
    connect(entry.selectionModel, &QItemSelectionModel::selectionChanged, this, &MediaLibraryWidget::updateActions);
    setViewMode(m_viewEdit->currentIndex());
    // The trail belongs to the type, so a type shown again opens in the folder where it was left.
    applyFolder(entry.trail.back());
    updateActions();
    // Set for each type, zero included, so that the compact rows of type 2 do not carry over to
    // the next type shown.
    m_view->setRowHeightReduction(type == 2 ? dpiScaled(7) : 0);
    switch (type) {
    case 0:
        m_painter->setMode(MediaLibraryItemPainter::ClipDetails);
        m_newButton->setText(tr("Import..."));
        m_breadcrumbDelegate->acceptedMimeTypes = QStringList{MediaClipFolderPayload::MimeType};
        break;
    case 1:
        m_painter->setMode(MediaLibraryItemPainter::EditableItems);
        m_newButton->setText(tr("New..."));
        // One breadcrumb delegate serves the types in turn, so the formats accepted for type 0
        // have to be emptied here.
        m_breadcrumbDelegate->acceptedMimeTypes.clear();
        break;
    case 2:
        m_painter->setMode(MediaLibraryItemPainter::CompactRows);
        m_newButton->setText(tr("New"));
        break;
    default:
        m_painter->setMode(MediaLibraryItemPainter::OtherItems);
        break;
    }
    // The painter's mode changes after the model was set, so the rows are asked to paint again in
    // the new mode.
    m_view->viewport()->update();
}

// Emits viewChanged on each call, even when the mode stays the same; setCurrentMediaType uses this
// to report the mode again after a switch.
void MediaLibraryWidget::setViewMode(int mode)
{
    m_view->setDisplayOption(mode == GridMode ? PresetListView::Grid : PresetListView::List);
    if (m_viewEdit->currentIndex() != mode) {
        // Only the control's signals are blocked, so that setting it from code does not come back
        // as a user's change; this widget's own viewChanged still goes out below.
        const QSignalBlocker blocker(m_viewEdit);
        m_viewEdit->setCurrentIndex(mode);
    }
    Q_EMIT viewChanged(mode);
}

int MediaLibraryWidget::viewMode() const
{
    return m_viewEdit->currentIndex();
}

// Crumbs carry no data of their own. Position i in the breadcrumb stands for trail[i], and
// onBreadcrumbClicked depends on the two staying in step.
void MediaLibraryWidget::rebuildBreadcrumbs()
{
    m_breadcrumb->clear();
    if (const MediaTypeEntry *entry = currentEntry())
        for (const FolderCrumb &crumb : entry->trail)
            m_breadcrumb->addBreadcrumb(crumb.name, QVariant());
}

// Points the filter model at one folder but leaves the trail and the scroll position to the
// caller.
void MediaLibraryWidget::applyFolder(const FolderCrumb &crumb)
{
    // Clearing a non-empty field emits textChanged, so onSearchTextChanged switches the text
    // filter off and updates the actions before the folder changes.
    m_search->clear();
    ObjectFolderFilterModel *filter = filterModel();
    // Without a location (a language switch heard after it closed) there is no subtree to take.
    if (filter && Archive::defaultDatabase() != -1) {
        // The subtree is taken again: folders come and go, and another location may be open.
        filter->setRootFolder(-1);
        // Going through -1 makes this a real change of root even when the folder is the one
        // already shown.
        filter->setRootFolder(qint32(crumb.folderId));
    }
    m_search->setPlaceholderText(tr(" Search in %1").arg(crumb.name));
}

// Shows the last crumb again after the trail was shortened or rebuilt, scroll position included.
// Entering a folder does not come through here, because a folder just entered starts at the top.
void MediaLibraryWidget::refreshFolder()
{
    const MediaTypeEntry *entry = currentEntry();
    if (!entry)
        return;
    applyFolder(entry->trail.back());
    // Laid out now, so that the folder's scroll range holds the position it was left at.
    m_view->updateGeometries();
    // A scroll bar clamps its value to its range: a saved position of 400 set while the range is
    // still 0 would end up as 0, so the layout has to come first.
    m_view->verticalScrollBar()->setValue(entry->trail.back().scrollPosition);
    updateActions();
}

// Goes one level down: a trail of root and A becomes root, A, B. Invalid indexes and rows that are
// not folders are ignored.
void MediaLibraryWidget::enterFolder(const QModelIndex &index)
{
    MediaTypeEntry *entry = currentEntry();
    if (!entry || !isFolder(index))
        return;
    // Stored in the crumb being left, so it has to happen before the new crumb becomes back();
    // refreshFolder restores it on the way back.
    entry->trail.back().scrollPosition = m_view->verticalScrollBar()->value();
    m_view->verticalScrollBar()->setValue(0);
    // Id and name are read from the index now, because applyFolder changes the filter's root and
    // the index may not outlive that.
    entry->trail.push_back({Archive::ObjectId(index.data(ObjectIdRole).toUInt()), index.data().toString(), 0});
    // A copy, so it stays valid even if a slot reached through applyFolder's signals changes the
    // trail.
    const FolderCrumb crumb = entry->trail.back();
    applyFolder(crumb);
    m_breadcrumb->addBreadcrumb(crumb.name, QVariant());
    updateActions();
}

// The last crumb is the folder already shown, so a click on it does nothing. With four crumbs, a
// click on index 1 pops two and leaves crumbs 0 and 1, while index 3 is ignored because 3 + 1 is
// not below 4.
void MediaLibraryWidget::onBreadcrumbClicked(int index)
{
    MediaTypeEntry *entry = currentEntry();
    if (!entry || index < 0 || size_t(index) + 1 >= entry->trail.size())
        return;
    if (index == 0) {
        navigateToRoot();
        return;
    }
    while (entry->trail.size() > size_t(index) + 1) {
        entry->trail.pop_back();
        m_breadcrumb->popBack();
    }
    refreshFolder();
}

void MediaLibraryWidget::navigateToRoot()
{
    MediaTypeEntry *entry = currentEntry();
    if (!entry)
        return;
    // The root crumb stays with the scroll position saved when it was left, and refreshFolder puts
    // the view back there.
    entry->trail.resize(1);
    rebuildBreadcrumbs();
    refreshFolder();
}

// Rebuilds the trail from the parent links of the stored folders. For folder 9 inside 5 inside
// root 1, the walk collects 9, 5, 1; the 1 is dropped because the first crumb already stands for
// it, and the rest is added in reverse, giving root, 5, 9. The root's own id, or an id that is not
// found, leads to the root.
void MediaLibraryWidget::navigateToFolder(qint32 folderId)
{
    MediaTypeEntry *entry = currentEntry();
    if (!entry)
        return;
    // The chain up to the outermost folder found, which is the root the first crumb shows.
    std::vector<qint32> chain;
    // A negative parent id ends the walk, and the cap of 4096 ends it if parent links ever form a
    // loop.
    for (qint32 id = folderId; id >= 0 && chain.size() < 4096;) {
        const Archive::ObjectPtr<ObjectFolder> folder =
            Archive::findObject(Vesk::ShowArray::ObjectFolder, Archive::ObjectId(id), 0);
        if (!folder)
            break;
        chain.push_back(id);
        id = folder->parent();
    }
    if (!chain.empty())
        chain.pop_back();
    entry->trail.resize(1);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Archive::ObjectId id(*it);
        entry->trail.push_back({id, m_folderStrategy ? m_folderStrategy->folderName(id) : Vesk::objectFolderName(*it), 0});
    }
    rebuildBreadcrumbs();
    refreshFolder();
}

void MediaLibraryWidget::onItemDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // Folders are opened here; other items are left to the host, which gets the item's rectangle
    // in viewport coordinates and the view to place something over it.
    if (isFolder(index))
        enterFolder(index);
    else
        Q_EMIT mediaDoubleClick(index, m_view->visualRect(index), m_view);
}

// Only items of the model now shown are announced, so a late request for a row of the previous
// type is dropped, as are folders.
void MediaLibraryWidget::onPaintRequest(const QModelIndex &index)
{
    if (index.isValid() && index.model() == filterModel() && !isFolder(index))
        Q_EMIT paintingStarted(Archive::ArrayId(index.data(ArrayIdRole).toUInt()),
                               Archive::ObjectId(index.data(ObjectIdRole).toUInt()));
}

// Takes charge of the data: with a receiver connected it is handed on, otherwise it is deleted
// here. The own-drag mark holds only while the emit lasts, so the receiver must be connected
// directly and run the drag to its end inside its slot.
void MediaLibraryWidget::forwardDrag(QWidget *source, QMimeData *data)
{
    // Nobody to run the drag would leave the data behind.
    if (!isSignalConnected(QMetaMethod::fromSignal(&MediaLibraryWidget::dragStarted))) {
        delete data;
        return;
    }
    // The drag runs inside the host's slot; its first move here is over the dragged item.
    resetDraggedId();
    m_ownDrag = true;
    Q_EMIT dragStarted(source, data);
    m_ownDrag = false;
    // With the drag over, neither id may survive, or the next drag from elsewhere would be
    // compared with a folder dragged earlier.
    m_hoverFolderId = m_draggedFolderId = -1;
    m_springTimer->stop();
}

// Only the step from empty to non-empty text takes the subtree again: typing "a" does, going on to
// "ab" just changes the filter string. Emptying the field ends the search, so the next one starts
// afresh.
void MediaLibraryWidget::onSearchTextChanged(const QString &text)
{
    if (ObjectFolderFilterModel *filter = filterModel()) {
        if (!text.isEmpty() && !m_searching) {
            // A search covers the subtree as it is now, folders made since included.
            const qint32 root = filter->rootFolder();
            filter->setRootFolder(-1);
            filter->setRootFolder(root);
        }
        filter->setFilterEnabled(!text.isEmpty());
        filter->setFilterFixedString(text);
    }
    m_searching = !text.isEmpty();
    // Creating and pasting are allowed only while the field is empty, so each text change can
    // switch those actions.
    updateActions();
}

// Selects what was just created, so that the user can go on with it. Events that arrive while the
// window is inactive or browse-only are ignored and leave folder and selection alone, as are types
// whose source model is not an ObjectFolderModel.
void MediaLibraryWidget::handleObjectCreatedEvent(const ArchiveObjectEvent &event)
{
    const MediaTypeEntry *entry = currentEntry();
    if (!entry || !isActiveWindow() || isBrowseOnly())
        return;
    auto *folders = dynamic_cast<ObjectFolderModel *>(entry->sourceModel);
    if (!folders)
        return;
    QItemSelectionModel *selection = entry->selectionModel;
    if (event.arrayId() == ClipKind && m_currentType == 0) {
        // Only clips that all landed in one folder are shown and selected.
        std::vector<QPersistentModelIndex> rows;
        qint32 parent = -1;
        bool oneFolder = true;
        // Ids come as runs with both ends included, so 5 to 7 covers three clips. The lambda
        // cannot stop the outer iteration, but once oneFolder is false the loop ends at once for
        // the runs that follow.
        event.objectIds().forEachRun([&](uint64_t first, uint64_t last) {
            for (uint64_t id = first; id <= last && oneFolder; ++id) {
                const QModelIndex row =
                    folders->indexForObject(Archive::ObjectTag(0, ClipKind, Archive::ObjectId(id)));
                // An id the source model has no row for is passed over and does not spoil the
                // rest.
                if (!row.isValid())
                    continue;
                const qint32 rowParent = row.data(ParentIdRole).toInt();
                // The first row found sets the folder and later ones must match it: parents 2, 2,
                // 3 turn this false at the third clip, and then nothing is selected.
                oneFolder = rows.empty() || rowParent == parent;
                parent = rowParent;
                rows.push_back(row);
            }
        });
        if (rows.empty() || !oneFolder)
            return;
        // The folder is opened before the rows are mapped, because the filter model shows only
        // what lies under its root. The rows are persistent source indexes, so they outlast the
        // change of folder.
        if (parent != currentFolder())
            navigateToFolder(parent);
        QItemSelection made;
        for (const QPersistentModelIndex &row : rows) {
            const QModelIndex shown = entry->filterModel->mapFromSource(row);
            if (shown.isValid())
                made.select(shown, shown);
        }
        // When the filter shows none of the clips, for instance because a search hides them, the
        // old selection stays.
        if (made.isEmpty())
            return;
        // The new clips stay selected, in place of what was; the first is current and in view.
        selection->select(made, QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current item without touching the selection just made.
        selection->setCurrentIndex(made.first().topLeft(), QItemSelectionModel::NoUpdate);
        m_view->scrollTo(made.first().topLeft());
        return;
    }
    if (event.arrayId() == FolderKind) {
        const Archive::ObjectId id = event.singleObjectId();
        if (id == Archive::ObjectId(-1))
            return;
        // Unlike clips, a new folder is not navigated to: when it is not visible under the folder
        // shown, nothing happens.
        const QModelIndex row = entry->filterModel->mapFromSource(folders->indexForFolder(qint32(id)));
        if (!row.isValid())
            return;
        // For type 0 the selection runs from column 0 to column 2; if there is no such column, the
        // first one alone is selected. selectedIndexes later folds the columns into one index.
        const QModelIndex last = m_currentType == 0 ? row.sibling(row.row(), 2) : row;
        selection->select(QItemSelection(row, last.isValid() ? last : row), QItemSelectionModel::ClearAndSelect);
        selection->setCurrentIndex(row, QItemSelectionModel::NoUpdate);
        // A new folder is named at once.
        if (isActiveWindow())
            static_cast<QAbstractItemView *>(m_view)->edit(row);
    }
}

// Keeps the trails of all types in step with the stored folders, also of types not shown at the
// moment.
void MediaLibraryWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != FolderKind || !change.changes)
        return;
    std::set<Archive::ObjectId> removed;
    std::map<Archive::ObjectId, QString> renamed;
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const Archive::ObjectPtr<ObjectFolder> before = object.previousVersion;
        const Archive::ObjectPtr<ObjectFolder> after = object.newVersion;
        // No new version means the folder is gone. A folder without a previous version has just
        // been made and needs no rename.
        if (!after)
            removed.insert(object.objectId);
        else if (before && before->name() != after->name())
            renamed[object.objectId] = Vesk::objectFolderName(qint32(object.objectId));
    }
    for (auto &[type, entry] : m_mediaTypes) {
        // Removing a folder removes its sub-folders, so what goes is always the end of the trail.
        bool cut = false;
        bool changed = false;
        // Runs from the last crumb down to index 1, so the root crumb is left out. Cutting at i
        // drops that crumb and those after it, and i only goes down, so resizing inside the loop
        // is fine. With root, 5, 9 and both folders removed, the trail shrinks to two crumbs and
        // then to one.
        for (size_t i = entry.trail.size(); i-- > 1;) {
            if (removed.count(entry.trail[i].folderId)) {
                entry.trail.resize(i);
                cut = changed = true;
                continue;
            }
            const auto name = renamed.find(entry.trail[i].folderId);
            if (name != renamed.end() && name->second != entry.trail[i].name) {
                entry.trail[i].name = name->second;
                changed = true;
            }
        }
        // The trail of a type that is not shown is now right, and its crumbs are built from it
        // when that type is next selected.
        if (type != m_currentType || !changed)
            continue;
        rebuildBreadcrumbs();
        // A rename needs only new crumbs, so search text and scroll position stay; after a cut the
        // folder shown no longer exists and the one above it must be opened.
        if (cut) {
            applyFolder(entry.trail.back());
            updateActions();
        }
    }
}

// Read-only outranks browse-only: it allows no selection at all, browse-only a single row, and
// neither of them an extended selection.
void MediaLibraryWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_search->setEnabled(!readOnly);
    // A folder that a drag was about to open must not open once the widget is read-only.
    m_springTimer->stop();
    // Restricted, the view takes no drop either: a drop would be an edit.
    m_view->setReadOnly(readOnly || isBrowseOnly());
    m_view->setSelectionMode(readOnly        ? QAbstractItemView::NoSelection
                             : isBrowseOnly() ? QAbstractItemView::SingleSelection
                                              : QAbstractItemView::ExtendedSelection);
    updateActions();
}

// Browse-only takes away renaming, cutting, deleting and drops into the view, but unlike read-only
// it leaves searching, copying and creating available.
void MediaLibraryWidget::setBrowseOnly(bool browseOnly)
{
    if (m_browseOnly == int(browseOnly))
        return;
    m_browseOnly = int(browseOnly);
    m_deleteButton->setVisible(!browseOnly);
    m_view->setReadOnly(browseOnly || m_readOnly);
    if (m_readOnly)
        m_view->setSelectionMode(QAbstractItemView::NoSelection);
    updateActions();
}

// A true result also means that currentEntry() is not null, which createItem relies on.
bool MediaLibraryWidget::canCreate() const
{
    // New items go into the folder shown, which a search hides.
    return currentEntry() && !m_readOnly && m_search->text().isEmpty();
}

// Reduces the selection to column 0 of each row, in the order the selection gives them: row 3
// selected over columns 0 to 2 yields one index. Without a current type the list is empty.
QModelIndexList MediaLibraryWidget::selectedIndexes() const
{
    // One index a row: the list layout and a new folder select every column of a row.
    const QItemSelectionModel *selection = selectionModel();
    QModelIndexList rows;
    if (!selection)
        return rows;
    for (const QModelIndex &index : selection->selectedIndexes()) {
        const QModelIndex first = index.sibling(index.row(), 0);
        if (!rows.contains(first))
            rows.append(first);
    }
    return rows;
}

// The one place that derives the state of buttons and actions from selection, restrictions, search
// text and type. Whatever changes one of these must call it afterwards. The edit methods test
// their conditions again themselves, so they do not depend on this state being up to date.
void MediaLibraryWidget::updateActions()
{
    const QModelIndexList selected = selectedIndexes();
    const bool any = !selected.isEmpty();
    const bool single = selected.size() == 1;
    const bool editable = !m_readOnly && !isBrowseOnly();
    m_deleteButton->setEnabled(any && editable && m_folderStrategy);
    m_rename->setEnabled(single && editable);
    m_cut->setEnabled(any && editable && m_folderStrategy);
    m_copy->setEnabled(any);
    m_delete->setEnabled(any && editable && m_folderStrategy);
    // value(0) gives an invalid index for an empty list, where front() would not be allowed.
    m_replace->setVisible(single && m_currentType == 0 && !isFolder(selected.value(0)) && !m_readOnly);
    m_edit->setVisible(single && m_currentType == 1 && !m_readOnly);
    m_paste->setEnabled(canCreate());
    m_newButton->setEnabled(canCreate());
    m_newFolderButton->setEnabled(canCreate() && m_folderStrategy);
    // Sent on each update, also when the selection is the same; an invalid index stands for no row
    // as well as for several.
    Q_EMIT selectionChanged(single ? selected.front() : QModelIndex());
}

void MediaLibraryWidget::createItem()
{
    if (canCreate())
        currentEntry()->type->create(Archive::ObjectId(currentFolder()), this);
}

void MediaLibraryWidget::createFolder()
{
    if (m_folderStrategy && canCreate())
        m_folderStrategy->createFolder(Archive::ObjectId(currentFolder()));
}

void MediaLibraryWidget::renameSelected()
{
    const QModelIndexList selected = selectedIndexes();
    if (!m_readOnly && !isBrowseOnly() && selected.size() == 1)
        static_cast<QAbstractItemView *>(m_view)->edit(selected.front());
}

void MediaLibraryWidget::copySelected()
{
    // The clipboard takes ownership of the data. With nothing selected, it keeps what it held.
    if (QMimeData *data = selectedMimeData())
        QApplication::clipboard()->setMimeData(data);
}

// Removes nothing yet. The payload is only marked, and the objects move when paste finds the mark.
void MediaLibraryWidget::cutSelected()
{
    if (m_readOnly || isBrowseOnly() || !m_folderStrategy)
        return;
    if (QMimeData *data = selectedMimeData()) {
        // paste tests only whether this format is present; its content is not read.
        data->setData(CutMarkType, QByteArray("1"));
        QApplication::clipboard()->setMimeData(data);
    }
}

// A non-empty selection implies a current entry, so that pointer needs no check. The caller owns
// the data returned.
QMimeData *MediaLibraryWidget::selectedMimeData() const
{
    const QModelIndexList selected = selectedIndexes();
    return selected.isEmpty() ? nullptr : currentEntry()->filterModel->mimeData(selected);
}

// Without an accepts function, canUse does not look at an item's payload; with one, the payload is
// built and put to it.
void MediaLibraryWidget::setUseAction(QAction *action, std::function<bool(const QMimeData &)> accepts)
{
    m_use = action;
    m_useAccepts = std::move(accepts);
}

bool MediaLibraryWidget::isFolderItem(const QModelIndex &index)
{
    return isFolder(index);
}

QString MediaLibraryWidget::currentFolderName() const
{
    const MediaTypeEntry *entry = currentEntry();
    return entry ? entry->trail.back().name : QString();
}

// Answers for an item without selecting it. Whether the action itself is enabled is not considered
// here; useItem checks that once the item is selected.
bool MediaLibraryWidget::canUse(const QModelIndex &index) const
{
    const MediaTypeEntry *entry = currentEntry();
    if (!m_use || m_readOnly || !entry || !index.isValid() || index.model() != entry->filterModel || isFolder(index)
        || !m_view->isEnabled())
        return false;
    if (!m_useAccepts)
        return true;
    // Built only to put the question and freed on return. The model check above comes first
    // because a model can make data only from its own indexes.
    const std::unique_ptr<QMimeData> data(entry->filterModel->mimeData({index.sibling(index.row(), 0)}));
    return data && m_useAccepts(*data);
}

bool MediaLibraryWidget::useItem(const QModelIndex &index)
{
    if (!m_use || m_readOnly || !index.isValid() || index.model() != m_view->model() || isFolder(index))
        return false;
    // Selecting comes before the enabled test, since the host may switch the action in answer to
    // selectionChanged. A false result can therefore still leave the item selected.
    selectForUse(index);
    if (!m_use->isEnabled())
        return false;
    m_use->trigger();
    return true;
}

void MediaLibraryWidget::focusItem(const QModelIndex &index)
{
    QItemSelectionModel *selection = selectionModel();
    if (!index.isValid() || index.model() != m_view->model() || !selection)
        return;
    m_view->setFocus(Qt::OtherFocusReason);
    // Only the current item moves; the selection stays until the item is acted on, when
    // selectForUse brings the two together.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_view->scrollTo(index);
}

void MediaLibraryWidget::cutItem(const QModelIndex &index)
{
    if (!canCut() || !index.isValid() || index.model() != m_view->model())
        return;
    // If the item is already part of a larger selection, that whole selection is cut, not this
    // item alone.
    selectForUse(index);
    cutSelected();
}

void MediaLibraryWidget::selectForUse(const QModelIndex &index)
{
    // Moving by keys leaves the current item unselected; the keys act on it, not on what was
    // selected before.
    QItemSelectionModel *selection = selectionModel();
    if (!index.isValid() || !selection)
        return;
    if (selection->currentIndex() != index)
        selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // A selection that contains the item is kept whole, otherwise the item's row replaces it: with
    // rows 2 and 3 selected, acting on 3 keeps both, while acting on 5 leaves only 5.
    if (!selection->isSelected(index))
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The cut mark decides between copy and move. Both put the payload into the folder shown through
// the same call a drop uses, and both are refused while a search is active.
void MediaLibraryWidget::paste()
{
    // The model checks the payload: ids that must exist, files that must be local.
    const MediaTypeEntry *entry = currentEntry();
    auto *folders = entry ? dynamic_cast<ObjectFolderModel *>(entry->sourceModel) : nullptr;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    if (!folders || !data || !canCreate())
        return;
    if (!data->hasFormat(CutMarkType)) {
        // The clipboard is left alone, so the same copy can be pasted again.
        folders->dropOnFolder(data, currentFolder(), -1, Qt::CopyAction);
        return;
    }
    // What was cut moves here as its drop would, once; a browser that may not move takes nothing.
    if (isBrowseOnly() || !m_folderStrategy)
        return;
    // Cleared only after a move that succeeded: a second paste then moves nothing, while a failed
    // one can be tried again.
    if (folders->dropOnFolder(data, currentFolder(), -1, Qt::MoveAction))
        QApplication::clipboard()->clear();
}

// Rows are turned into tags of kind and id before anything is deleted, because indexes may go
// stale as rows disappear. Folders and clips can thus go in one call.
void MediaLibraryWidget::deleteSelected()
{
    if (m_readOnly || isBrowseOnly() || !m_folderStrategy)
        return;
    // Several columns of a row give one tag.
    std::set<Archive::ObjectTag> tags;
    for (const QModelIndex &index : selectedIndexes())
        tags.insert(Archive::ObjectTag(0, Archive::ArrayId(index.data(ArrayIdRole).toUInt()),
                                       Archive::ObjectId(index.data(ObjectIdRole).toUInt())));
    if (!tags.empty())
        m_folderStrategy->deleteObjects(tags);
}

void MediaLibraryWidget::replaceSelected()
{
    const QModelIndexList selected = selectedIndexes();
    // Replacing is for clips only, and browse-only mode does not rule it out, just as in
    // updateActions.
    if (m_currentType == 0 && !m_readOnly && selected.size() == 1 && !isFolder(selected.front()))
        currentEntry()->type->replace(Archive::ObjectId(selected.front().data(ObjectIdRole).toUInt()), this);
}

void MediaLibraryWidget::editSelected()
{
    const QModelIndexList selected = selectedIndexes();
    if (m_currentType == 1 && !m_readOnly && selected.size() == 1)
        currentEntry()->type->edit(Archive::ObjectTag(-1,
                                                      Archive::ArrayId(selected.front().data(ArrayIdRole).toUInt()),
                                                      Archive::ObjectId(selected.front().data(ObjectIdRole).toUInt())),
                                   nullptr);
}

// Gives the rectangle for the name editor inside an item, matching the current layout. Each
// measure is scaled and cut to whole pixels before adding. Unscaled, the grid editor starts 4 + 32
// + 2 = 38 pixels below the item's top.
QRect MediaLibraryWidget::editorRect(const QModelIndex &index) const
{
    const QRect rect = m_view->visualRect(index);
    const int a = int(dpiScaled(4)), b = int(dpiScaled(4)), c = int(dpiScaled(32)), d = int(dpiScaled(4)),
              e = int(dpiScaled(2));
    if (m_viewEdit->currentIndex() == GridMode)
        return rect.adjusted(0, d + c + e, 1, 0);
    if (m_viewEdit->currentIndex() != ListMode)
        return rect;
    // Unscaled, the editor starts 32 + 4 + 4 - 2 = 38 pixels from the left for both kinds of row.
    // For a clip it begins 2 pixels from the top; for others it is centred, so a row 40 high with
    // a font height of 15 gives (40 - 15 - 1) / 2 = 12.
    if (index.data(ArrayIdRole).toInt() == ClipKind)
        return rect.adjusted(c + b + a - 2, a - 2, 0, 0);
    // A one-line editor on the vertically centred name.
    return rect.adjusted(c + b + a - 2, (rect.height() - fontMetrics().height() - 1) / 2, 0, 0);
}

void MediaLibraryWidget::stopTimer()
{
    m_springTimer->stop();
}

// -8 marks a drag that has just begun and has had no move yet; -1 means no folder. Both are
// negative and so differ from the ids springOpen accepts.
void MediaLibraryWidget::resetDraggedId()
{
    m_hoverFolderId = -8;
    m_draggedFolderId = -1;
}

// Opens the hovered folder at once instead of waiting out the delay; without a running timer
// nothing happens.
void MediaLibraryWidget::runOutSpringTimer()
{
    if (!m_springTimer->isActive())
        return;
    m_springTimer->stop();
    springOpen();
}

void MediaLibraryWidget::springOpen()
{
    // The dragged folder itself does not open, and the negative marks are not folders.
    if (m_hoverFolderId >= 0 && m_hoverFolderId != m_draggedFolderId)
        navigateToFolder(m_hoverFolderId);
}

// True when the move is taken here (refused) and the view must not see it.
bool MediaLibraryWidget::dragMove(QDragMoveEvent *event)
{
    const QModelIndex index = m_view->indexAt(event->pos());
    const quint32 objectId = index.isValid() ? index.data(ObjectIdRole).toUInt() : 0;
    // Example: folder 5 is dragged from this view. The first move finds -8, records 5 as the
    // dragged folder and refuses the drop. Reaching folder 8 starts the timer and lets the view
    // handle the move. Further moves over 8 do not restart it, so the timer runs out and
    // springOpen opens 8.
    if (isFolder(index)) {
        const qint32 folder = qint32(objectId);
        if (m_hoverFolderId == -8)
            m_draggedFolderId = folder; // a drag from this view begins over the dragged folder
        else if (folder != m_hoverFolderId && folder != m_draggedFolderId && !m_readOnly)
            m_springTimer->start(SpringDelayMs);
        m_hoverFolderId = folder;
        if (folder != m_draggedFolderId)
            return false;
        m_springTimer->stop();
        event->ignore(); // no drop of a folder into itself
        return true;
    }
    // A drag that began over a clip also loses its -8 here, so a folder reached later is not
    // mistaken for the dragged one.
    m_hoverFolderId = -1;
    m_springTimer->stop();
    // Id 0 counts as nothing under the pointer, and the view then handles the move itself.
    if (objectId == 0)
        return false;
    event->ignore(); // nothing is dropped onto a clip
    return true;
}

// Serves the search field, the view and its viewport. Returning true keeps the event from the
// watched object; the other paths end in the base class.
bool MediaLibraryWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_search) {
        // Delayed by one turn of the event loop, because the mouse press that gave the focus is
        // still to be handled and would undo the selection.
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, m_search, &QLineEdit::selectAll);
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool opens = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const bool uses = opens || key->key() == Qt::Key_Insert;
        const QModelIndex current = m_view->currentIndex();
        // Enter on the numeric pad carries KeypadModifier, which is masked out so that it counts
        // as plain; Ctrl+Return does not.
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier) && current.isValid();
        // Alt+Up goes back to the folder above, as a click on its crumb does.
        if (key->key() == Qt::Key_Up && (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier) {
            const MediaTypeEntry *entry = currentEntry();
            // With three crumbs, 3 - 2 = 1 is the folder above. At the root there is nowhere to
            // go, but the key is still taken.
            if (entry && entry->trail.size() > 1)
                onBreadcrumbClicked(int(entry->trail.size()) - 2);
            return true;
        }
        // Return on a folder opens it, as a double click does.
        if (plain && opens && isFolder(current)) {
            key->accept();
            enterFolder(current);
            return true;
        }
        if (plain && uses && m_use && !m_readOnly && !isFolder(current)) {
            // Taken even when refused: Return must not reach the dialog's buttons.
            key->accept();
            useItem(current);
            return true;
        }
    }
    // Shift+F10 and the menu key reach the view, not its viewport.
    const bool menuByKeys = watched == m_view && event->type() == QEvent::ContextMenu;
    if (watched != m_view->viewport() && !menuByKeys)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ContextMenu: {
        event->accept();
        // Read-only, there is nothing to offer.
        if (m_readOnly)
            return true;
        // Opened by keys, the menu must act on the current item, which may be unselected.
        // Selecting it first also lets updateActions set the actions' visibility before the menu
        // is filled.
        if (menuByKeys)
            selectForUse(m_view->currentIndex());
        QMenu menu;
        if (m_use) {
            menu.addAction(m_use);
            menu.addSeparator();
        }
        for (QAction *action : {m_edit, m_replace, m_rename, m_cut, m_copy, m_paste, m_delete})
            if (action->isVisible())
                menu.addAction(action);
        menu.exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter: {
        // Only a drag that starts in this view is over a dragged folder at its first move.
        auto *enter = static_cast<QDragEnterEvent *>(event);
        // A drag from elsewhere drags no folder of this view.
        if (!m_ownDrag)
            m_hoverFolderId = m_draggedFolderId = -1;
        // The view still takes the drag as a whole, whatever the first item under it.
        dragMove(enter);
        break;
    }
    case QEvent::DragMove:
        return dragMove(static_cast<QDragMoveEvent *>(event)) || QWidget::eventFilter(watched, event);
    case QEvent::DragLeave:
    case QEvent::Drop:
        // Without this, the timer could open a folder after the drag has gone. m_draggedFolderId
        // is kept, so a drag from this view that leaves and returns still knows its own folder.
        m_hoverFolderId = -1;
        m_springTimer->stop();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Only the root crumb's name comes from the media type; the names further down belong to the
// folders and stay.
void MediaLibraryWidget::retranslate()
{
    m_newButton->setText(tr("New"));
    m_deleteButton->setText(tr("Delete"));
    m_newFolderButton->setText(tr("New Folder"));
    for (auto &[type, entry] : m_mediaTypes)
        entry.trail.front().name = entry.type->name();
    // Shown again from scratch: crumbs, button text and placeholder in the new language.
    const int current = m_currentType;
    // NoType gets past the same-type test in setCurrentMediaType. That call must follow the button
    // text above, because it may replace "New" with the type's own wording.
    m_currentType = NoType;
    setCurrentMediaType(current);
    m_rename->setText(tr("Rename..."));
    m_cut->setText(tr("Cut"));
    m_copy->setText(tr("Copy"));
    m_paste->setText(tr("Paste"));
    m_delete->setText(tr("Delete"));
    m_replace->setText(tr("Replace..."));
    m_edit->setText(tr("Edit..."));
    m_viewEdit->setAccessibleName(tr("View mode"));
    m_viewEdit->setSegmentToolTip(ListMode, tr("List"));
    m_viewEdit->setSegmentToolTip(GridMode, tr("Grid"));
    // Runs after the texts are set, since the tooltip is made from text and shortcut.
    for (QAction *action : {m_cut, m_copy, m_paste, m_delete})
        setActionToolTip(action, action->shortcut(), action->text());
}

void MediaLibraryWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Showing the type again would emit viewChanged and selectionChanged, although only the
        // language changed. The children's signals are not blocked, so clearing the search field
        // still resets the filter.
        const QSignalBlocker blocker(this);
        retranslate();
    }
    QWidget::changeEvent(event);
}
