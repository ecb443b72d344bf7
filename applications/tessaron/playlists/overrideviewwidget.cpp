#include "playlists/overrideviewwidget.h"

#include "model/playlist.h"
#include "playlists/playlistarchivemodel.h"

#include <QToolBar>
#include <QVBoxLayout>

OverrideViewWidget::OverrideViewWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : QWidget(parent)
    , m_playlists(playlists)
    , m_toolBar(new QToolBar(this))
{
    m_toolBar->setObjectName(QStringLiteral("OverrideToolBar"));
    m_toolBar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QWidget(this), 1);
}

OverrideViewWidget::~OverrideViewWidget() = default;

QToolBar *OverrideViewWidget::toolBar() const
{
    return m_toolBar;
}

void OverrideViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
}

void OverrideViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
}

void OverrideViewWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
}

void OverrideViewWidget::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onOverridePropertiesChange", HookRecorder::describe(change));
}

void OverrideViewWidget::archiveEdited()
{
    m_hooks.record("archiveEdited");
}
