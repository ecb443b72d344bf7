#pragma once

#include "gui_kit/hookrecorder.h"
#include "model/typedarraychange.h"

#include <QPointer>
#include <QWidget>

class PlaylistArchiveModel;
class QToolBar;

namespace Vesk {
class Playlist;
} // namespace Vesk

namespace Archive {
class ArrayChangeSignal;
class ObjectChangeSignal;
} // namespace Archive

// The Override view of a location's main windows, over the shared playlist list. For now a
// placeholder: an empty page and its header bar, whose hooks only record their calls (calls()),
// so that the windows hosting the view can be built and tested before the override editor is.
// GUI thread only.
class OverrideViewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OverrideViewWidget(PlaylistArchiveModel *playlists, QWidget *parent = nullptr);
    ~OverrideViewWidget() override;

    PlaylistArchiveModel *playlistModel() const { return m_playlists; }
    // The header bar the main window shows above the page; null once whoever took it deleted it.
    QToolBar *toolBar() const;

    void projectOpened();
    void projectClosed();
    void onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change);
    // Only for the override properties, object 2 of the misc array.
    void onOverridePropertiesChange(const Archive::ObjectChangeSignal &change);
    // An edit command was executed: the button pages are laid out again if that is pending.
    void archiveEdited();

    const QStringList &calls() const { return m_hooks.calls(); }
    void clearCalls() { m_hooks.clear(); }

private:
    PlaylistArchiveModel *m_playlists;
    QPointer<QToolBar> m_toolBar;
    HookRecorder m_hooks{"Override"};
};
