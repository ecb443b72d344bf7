/*
 * Draws the decorations of a playlist row and handles its remove button. Both decorations start
 * from the id in the index: the square looks the playlist up again on each paint, while the button
 * pushes a delete command for that id. The delegate keeps a plain pointer to the button so that it
 * can switch it on and off and forward releases to it.
 */
#include "playlists/playlistitemdelegate.h"

#include "commands/deleteplaylistcommand.h"
#include "commands/undocontroller.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"
#include "playlists/playlistcolours.h"

#include "archive/objectaccess.h"
#include "utils/bitvector.h"

#include <QIcon>
#include <QPainter>
#include <QWidget>

#include <exception>

namespace {

constexpr int PlaylistIdRole = Qt::UserRole + 1;

// Null when the role holds no integer, the id is negative or the lookup throws, so a stale row
// still paints instead of letting an exception escape into the view's painting.
Archive::ConstObjectPtr<Vesk::Playlist> playlistOf(const QModelIndex &index)
{
    bool ok = false;
    const qint32 id = index.data(PlaylistIdRole).toInt(&ok);
    if (!ok || id < 0)
        return {};
    try {
        return Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(id), 0);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

class PlaylistItemDelegate::DeleteButtonDecoration : public DecoratedDelegate::HoverIcon
{
public:
    using HoverIcon::HoverIcon;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) override
    {
        if (enabled)
            HoverIcon::paint(painter, option, index);
    }

    // The event is ignored, which is why releaseDeleteButton can pass null. A disabled button
    // answers false and pushes nothing.
    bool mouseReleased(QMouseEvent *, const QModelIndex &index) override
    {
        if (!enabled)
            return false;
        bool ok = false;
        const qint32 id = index.data(PlaylistIdRole).toInt(&ok);
        if (ok)
            UndoController::instance()->pushIfExecutable(new DeletePlaylistCommand(id));
        return true;
    }

    bool enabled = true;
};

class PlaylistItemDelegate::IndicatorDecoration : public DecoratedDelegate::Decoration
{
public:
    explicit IndicatorDecoration(int side) { size = QSize(side, side); }

    void paint(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &index) override
    {
        const Archive::ConstObjectPtr<Vesk::Playlist> playlist = playlistOf(index);
        // -1 stands for no playlist; such a row also counts as unused and is filled with its
        // outline colour.
        const int tag = playlist ? int(playlist->colour()) : -1;
        const QColor border = PlaylistColours::outline(tag);
        const bool used = playlist && VeskOperations::schedulesUsingPlaylist(qint32(playlist->objectId())).any();
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so a side
        // of 8 needs a 7x7 rectangle to stay within 8x8.
        const QRect square(0, 0, size.width() - 1, size.height() - 1);
        painter->save();
        painter->setPen(border);
        painter->fillRect(square, used ? PlaylistColours::fill(tag) : border);
        painter->drawRect(square);
        painter->restore();
    }

    bool mouseReleased(QMouseEvent *, const QModelIndex &) override { return false; }
};

PlaylistItemDelegate::PlaylistItemDelegate(bool withDeleteButton, QWidget *view) : Delegate(view)
{
    // With a font height of 16, also the fallback without a view, the button is 14x14 and the
    // square 8x8.
    const int h = view ? view->fontMetrics().height() : 16;
    if (withDeleteButton) {
        auto button = std::make_unique<DeleteButtonDecoration>(QIcon(QStringLiteral("vlmr:/icons/remove.svg")),
                                                               QSize(h - 2, h - 2));
        // Taken before the move, which empties the unique_ptr and hands over ownership.
        m_deleteButton = button.get();
        setRightDecoration(std::move(button));
    }
    setLeftDecoration(std::make_unique<IndicatorDecoration>(h / 2));
}

PlaylistItemDelegate::~PlaylistItemDelegate() = default;

void PlaylistItemDelegate::setDeleteEnabled(bool enabled)
{
    if (m_deleteButton)
        m_deleteButton->enabled = enabled;
}

bool PlaylistItemDelegate::releaseDeleteButton(const QModelIndex &index)
{
    return m_deleteButton && m_deleteButton->mouseReleased(nullptr, index);
}

QSize PlaylistItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Only the height can grow; the zero width leaves the base hint's width alone.
    return Delegate::sizeHint(option, index).expandedTo(QSize(0, m_minimumRowHeight));
}
