#pragma once

#include "gui_kit/decorateddelegate.h"

// Paints the rows of the playlist lists (the view's model gives the playlist id in role 257): a
// small square in the playlist's colour before the name, light with a dark outline while a
// schedule uses the playlist and solid dark otherwise, and optionally a remove button, shown
// under the mouse, that deletes the playlist as one step on the main stack.
class PlaylistItemDelegate : public DecoratedDelegate::Delegate
{
public:
    PlaylistItemDelegate(bool withDeleteButton, QWidget *view);
    ~PlaylistItemDelegate() override;

    // No effect without a delete button.
    void setDeleteEnabled(bool enabled);
    void setMinimumRowHeight(int height) { m_minimumRowHeight = height; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The delete button's reaction to a release on it, as the view hands it on: true when the
    // button is enabled (a command was offered then).
    bool releaseDeleteButton(const QModelIndex &index);

private:
    class DeleteButtonDecoration;
    class IndicatorDecoration;

    int m_minimumRowHeight = 0;
    DeleteButtonDecoration *m_deleteButton = nullptr;
};
