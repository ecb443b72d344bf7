/*
 * Gives the override page's buttons an accessible form by computing them from the page's model and
 * settings, since there are no child widgets to ask. A button is known only by its index:
 * playlists come first in model order, then the page buttons that show. partOf() turns that index
 * into a kind of button, and the text, state, rectangle and action methods branch on it. The
 * page's mode, read from its settings item at each call, decides whether a press selects a
 * playlist or operates it.
 */
#include "playlists/accessibleplaylistoverridewidget.h"

#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistoverrideitem.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"

#include <QItemSelectionModel>

#include <algorithm>

AccessiblePlaylistOverrideWidget::AccessiblePlaylistOverrideWidget(PlaylistOverrideWidget *page)
    : AccessibleItemContainer(page, QAccessible::Grouping)
{
}

QAccessibleInterface *AccessiblePlaylistOverrideWidget::create(QObject *object)
{
    auto *widget = qobject_cast<PlaylistOverrideWidget *>(object);
    return widget ? new AccessiblePlaylistOverrideWidget(widget) : nullptr;
}

QString AccessiblePlaylistOverrideWidget::kindName() const
{
    return tr("Playlist buttons");
}

PlaylistOverrideWidget *AccessiblePlaylistOverrideWidget::page() const
{
    return static_cast<PlaylistOverrideWidget *>(widget());
}

int AccessiblePlaylistOverrideWidget::playlistCount() const
{
    return page()->pageModel()->rowCount();
}

// Must agree with itemCount() on the order of the buttons. With 12 playlists and both page buttons
// showing, index 12 is Previous Page and 13 is Next Page; with Previous Page hidden, 12 is Next
// Page. The index is not checked against the count: whatever lies past the playlists and is not
// Previous Page comes out as Next Page, so pass only indexes below itemCount().
AccessiblePlaylistOverrideWidget::Part AccessiblePlaylistOverrideWidget::partOf(int index) const
{
    if (index < playlistCount())
        return Part::Playlist;
    return index == playlistCount() && page()->item()->previousVisible() ? Part::PreviousPage : Part::NextPage;
}

// Edit mode alone is not enough: while buttons can be dragged, a press must not change the
// selection.
bool AccessiblePlaylistOverrideWidget::isSelecting() const
{
    const PlaylistOverrideItem *settings = page()->item();
    return settings->editMode() && !settings->dragAllowed();
}

int AccessiblePlaylistOverrideWidget::itemCount() const
{
    const PlaylistOverrideItem *settings = page()->item();
    return playlistCount() + (settings->previousVisible() ? 1 : 0) + (settings->nextVisible() ? 1 : 0);
}

QString AccessiblePlaylistOverrideWidget::itemText(int index, QAccessible::Text text) const
{
    const Part part = partOf(index);
    if (part != Part::Playlist)
        return text != QAccessible::Name
            ? QString()
            : (part == Part::PreviousPage ? page()->item()->prevPageText() : page()->item()->nextPageText());
    const QModelIndex row = page()->pageModel()->index(index, 0);
    // The button's caption: the playlist's name, or "Playlist N" for one without.
    if (text == QAccessible::Name)
        return row.data(Qt::DisplayRole).toString();
    // Only a running playlist has a description; its position is added when the model gives one.
    if (text == QAccessible::Description && row.data(PlaylistArchiveModel::RunningRole).toBool()) {
        const QString position = row.data(PlaylistArchiveModel::PositionRole).toString();
        return position.isEmpty() ? tr("Running") : tr("Running, %1").arg(position);
    }
    return QString();
}

QAccessible::Role AccessiblePlaylistOverrideWidget::itemRole(int) const
{
    return QAccessible::Button;
}

QAccessible::State AccessiblePlaylistOverrideWidget::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    if (partOf(index) != Part::Playlist)
        return state;
    // Keeps a disabled state from the base class and adds the one for unlocked positions. The page
    // buttons returned above, so they stay usable while buttons are dragged.
    state.disabled = state.disabled || page()->item()->dragAllowed();
    state.selectable = isSelecting();
    state.selected = page()->selectionModel()->isSelected(page()->pageModel()->index(index, 0));
    state.pressed = page()->pageModel()->index(index, 0).data(PlaylistArchiveModel::RunningRole).toBool();
    return state;
}

// The page's layout: the grid over the top three quarters, the footer's two buttons a quarter
// wide at its ends.
QRect AccessiblePlaylistOverrideWidget::itemRect(int index) const
{
    const PlaylistOverrideItem *settings = page()->item();
    const QSize size = page()->size();
    const int spacing = settings->gridSpacing();
    // Example for a page of 800 x 600 with spacing 8: the grid is 450 high and the footer buttons
    // are 192 x 142, Previous Page at x 4 and Next Page at x 604.
    const int gridHeight = size.height() * 3 / 4;
    const Part part = partOf(index);
    if (part != Part::Playlist) {
        const int width = size.width() / 4 - spacing;
        const int height = size.height() - gridHeight - spacing;
        const int x = part == Part::PreviousPage ? spacing / 2 : size.width() - width - spacing / 2;
        return QRect(x, gridHeight, width, height);
    }
    // At least one column and one row, since both counts are divisors below.
    const int columns = std::max(1, settings->columnCount());
    const int rows = std::max(1, settings->rowCount());
    const double cellWidth = double(size.width()) / columns;
    const double cellHeight = double(gridHeight) / rows;
    // Cells fill row by row. In the same page with 4 columns and 3 rows, index 5 is column 1, row
    // 1: the cell (200, 150) of 200 x 150, which half the spacing on each side shrinks to (204,
    // 154) of 192 x 142.
    const QRectF cell((index % columns) * cellWidth, (index / columns) * cellHeight, cellWidth, cellHeight);
    return cell.adjusted(spacing / 2.0, spacing / 2.0, -spacing / 2.0, -spacing / 2.0).toRect();
}

QStringList AccessiblePlaylistOverrideWidget::itemActionNames(int index) const
{
    if (!page()->isEnabled())
        return {};
    if (partOf(index) != Part::Playlist)
        return {pressAction()};
    if (page()->item()->dragAllowed())
        return {};
    if (isSelecting())
        return {pressAction(), toggleAction()};
    return {pressAction()};
}

void AccessiblePlaylistOverrideWidget::doItemAction(int index, const QString &action)
{
    switch (partOf(index)) {
    case Part::PreviousPage:
        page()->previousPage();
        return;
    case Part::NextPage:
        page()->nextPage();
        return;
    case Part::Playlist:
        break;
    }
    const QModelIndex row = page()->pageModel()->index(index, 0);
    // While selecting, the action ends at the selection model and returns, so it does not reach
    // buttonClicked() and start or stop the playlist.
    if (isSelecting()) {
        page()->selectionModel()->select(row, action == toggleAction() ? QItemSelectionModel::Toggle
                                                                        : QItemSelectionModel::ClearAndSelect);
        return;
    }
    page()->buttonClicked(int(row.data(PlaylistArchiveModel::ObjectIdRole).toUInt()));
}
