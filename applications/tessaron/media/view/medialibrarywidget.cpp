#include "media/view/medialibrarywidget.h"

#include "media/medialibrarywidgetmediatype.h"
#include "media/objectfolderfiltermodel.h"
#include "media/objectfoldermodel.h"
#include "media/view/medialibraryitempainter.h"

#include "gui_kit/breadcrumbwidget.h"
#include "gui_kit/presetlistview.h"
#include "gui_kit/searchfield.h"
#include "gui_kit/segmentedcontrol.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QMenu>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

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
      m_replace(new QAction(tr("Replace..."), this))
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

    m_mode->addSegment(tr("Grid"), 0);
    m_mode->addSegment(tr("List"), 1);
    m_mode->setCurrentIndex(0);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_breadcrumb, 1);
    top->addWidget(m_mode);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);
    m_breadcrumb->addBreadcrumb(m_trail.front().name, rootFolder);

    connect(m_mode, &SegmentedControl::currentIndexChanged, this, &MediaLibraryWidget::setDisplayOption);
    connect(m_breadcrumb, &BreadcrumbWidget::breadcrumbClicked, this, &MediaLibraryWidget::showCrumb);
    connect(m_search, &QLineEdit::textChanged, this, &MediaLibraryWidget::search);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &MediaLibraryWidget::activate);
    connect(m_view, &PresetListView::presetPaintRequest, this, &MediaLibraryWidget::activate);
    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, &MediaLibraryWidget::updateActions);
}

MediaLibraryWidget::~MediaLibraryWidget() = default;

void MediaLibraryWidget::setDisplayOption(int option)
{
    m_view->setDisplayOption(option);
    if (m_mode->currentIndex() != option)
        m_mode->setCurrentIndex(option);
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
}

void MediaLibraryWidget::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_view->setReadOnly(readOnly);
    m_search->setEnabled(!readOnly);
    m_springTimer->stop();
    updateActions();
}

void MediaLibraryWidget::setMediaType(std::unique_ptr<MediaLibraryWidgetMediaType> type)
{
    m_type = std::move(type);
    updateActions();
}

void MediaLibraryWidget::updateActions()
{
    const QModelIndexList selected = m_view->selectionModel()->selectedIndexes();
    m_replace->setVisible(m_type && !m_readOnly && selected.size() == 1
                          && selected.front().data(ObjectFolderModel::KindRole).toInt() == ClipKind);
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
        if (m_replace->isVisible())
            menu.addAction(m_replace);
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
