#pragma once

#include "gui_kit/accessibleitemcontainer.h"

#include <QCoreApplication>

class PlaylistOverrideWidget;

// The override page's QML buttons, which Qt's accessibility does not reach inside a QQuickWidget:
// one button per playlist of the page, then Previous Page and Next Page while they show. A press
// does what a click does in the page's mode: operating, it starts or stops the playlist; in Edit
// mode it selects the button alone, and a toggle adds it to the selection or takes it out, as a
// Ctrl+click does; with positions unlocked the buttons take no press, as under the mouse.
class AccessiblePlaylistOverrideWidget : public AccessibleItemContainer
{
    Q_DECLARE_TR_FUNCTIONS(AccessiblePlaylistOverrideWidget)

public:
    explicit AccessiblePlaylistOverrideWidget(PlaylistOverrideWidget *page);

    // For AccessibleFactory: null for anything but a PlaylistOverrideWidget.
    static QAccessibleInterface *create(QObject *object);

    int itemCount() const override;
    QString itemText(int index, QAccessible::Text text) const override;
    QAccessible::Role itemRole(int index) const override;
    QAccessible::State itemState(int index) const override;
    QRect itemRect(int index) const override;
    QStringList itemActionNames(int index) const override;
    void doItemAction(int index, const QString &action) override;

protected:
    QString kindName() const override;

private:
    enum class Part { Playlist, PreviousPage, NextPage };

    PlaylistOverrideWidget *page() const;
    int playlistCount() const;
    Part partOf(int index) const;
    bool isSelecting() const;
};
