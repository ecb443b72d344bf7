#pragma once

#include "gui_kit/accessibleitemviewcontainer.h"

class PlaylistView;

// The Schedule view's list of playlists to a screen reader: a list whose playlists are its
// children by name. While the list shows the user's order a playlist moves a place up or down
// by its actions, as Ctrl+Up and Ctrl+Down on it and a drop of it there do; the grab makes it
// the current row. Its copy puts it on the clipboard for the calendar's paste, as Ctrl+C does.
// A read-only list offers neither.
class AccessiblePlaylistList : public AccessibleItemViewContainer
{
public:
    explicit AccessiblePlaylistList(PlaylistView *view);
    static QAccessibleInterface *create(QObject *object);
    static QString copyAction();
    static QString moveUpAction();
    static QString moveDownAction();

    QAccessible::State itemState(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;
    QString itemLocalizedActionName(const QString &action) const override;

private:
    PlaylistView *view() const;
};
