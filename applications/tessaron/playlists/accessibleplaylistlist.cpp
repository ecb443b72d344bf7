/*
 * Presents a PlaylistView to assistive technology as a list whose entries can be copied, moved and
 * focused. create() wraps the view, itemActionNames() offers what the view permits at that moment,
 * and doItemAction() turns the chosen name into a call on the view. The action names are fixed,
 * untranslated keys compared as strings; itemLocalizedActionName() supplies the wording for the
 * user. Nothing is cached here, so rows and permissions are read from the view at each call.
 */
#include "playlists/accessibleplaylistlist.h"

#include "playlists/playlistview.h"

AccessiblePlaylistList::AccessiblePlaylistList(PlaylistView *view)
    : AccessibleItemViewContainer(view, QAccessible::List)
{
}

QAccessibleInterface *AccessiblePlaylistList::create(QObject *object)
{
    auto *view = qobject_cast<PlaylistView *>(object);
    return view ? new AccessiblePlaylistList(view) : nullptr;
}

QString AccessiblePlaylistList::copyAction()
{
    return QStringLiteral("Copy playlist");
}

QString AccessiblePlaylistList::moveUpAction()
{
    return QStringLiteral("Move Up");
}

QString AccessiblePlaylistList::moveDownAction()
{
    return QStringLiteral("Move Down");
}

PlaylistView *AccessiblePlaylistList::view() const
{
    // The cast needs no check because the constructor accepts nothing but a PlaylistView.
    return static_cast<PlaylistView *>(widget());
}

QAccessible::State AccessiblePlaylistList::itemState(int index) const
{
    // Also in a read-only list, which selects nothing.
    QAccessible::State state = AccessibleItemViewContainer::itemState(index);
    state.selectable = true;
    return state;
}

QStringList AccessiblePlaylistList::itemActionNames(int index) const
{
    if (!entry(index).isValid() || !view()->isEnabled())
        return {};
    QStringList names;
    if (!view()->isReadOnly())
        names << copyAction();
    if (view()->canMoveRow(index, -1))
        names << moveUpAction();
    if (view()->canMoveRow(index, 1))
        names << moveDownAction();
    return names << setFocusAction();
}

void AccessiblePlaylistList::doItemAction(int index, const QString &action)
{
    const QModelIndex shown = entry(index);
    if (!shown.isValid())
        return;
    if (action == copyAction()) {
        view()->copyRow(index);
    } else if (action == moveUpAction() || action == moveDownAction()) {
        view()->moveRow(index, action == moveUpAction() ? -1 : 1);
    } else if (action == setFocusAction()) {
        // Focus comes first: an item view without a current index may pick one itself when it
        // gains focus, and the row set afterwards must win.
        view()->setFocus(Qt::OtherFocusReason);
        view()->setCurrentIndex(shown);
    }
}

QString AccessiblePlaylistList::itemLocalizedActionName(const QString &action) const
{
    if (action == copyAction())
        return PlaylistView::copyText();
    if (action == moveUpAction())
        return PlaylistView::moveUpText();
    if (action == moveDownAction())
        return PlaylistView::moveDownText();
    return AccessibleItemViewContainer::itemLocalizedActionName(action);
}
