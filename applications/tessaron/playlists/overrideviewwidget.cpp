/*
 * Puts the override page beside a side panel of settings and switches between using and editing
 * it. Two checkable actions, Edit and Lock, hold the mode. Toggling them, opening a project, a
 * change of the stored settings and a new access level all end in updateEditState, which works out
 * what the page and panel may do. A selection made on the page comes back through
 * editButtonProperties and fills the lower form.
 */
#include "playlists/overrideviewwidget.h"

#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/orviktabtitle.h"
#include "model/overrideproperties.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"
#include "playlists/overridebuttonpropertieswidget.h"
#include "playlists/overridepropertieswidget.h"
#include "playlists/playlistarchivemodel.h"
#include "playlists/playlistoverridewidget.h"
#include "playlists/playlistpagefiltermodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolBar>

// Members are initialised in the order the class declares them, whatever the order here, so
// m_sidePanel must be declared before the widgets it parents and m_toolBar before m_title.
OverrideViewWidget::OverrideViewWidget(PlaylistArchiveModel *playlists, QWidget *parent)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
    , m_playlists(playlists)
    , m_page(new PlaylistOverrideWidget(playlists, this))
    , m_sidePanel(new QWidget(this))
    , m_propertiesHeader(new OrvikTabTitle(m_sidePanel))
    , m_properties(new OverridePropertiesWidget(m_sidePanel))
    , m_buttonHeader(new OrvikTabTitle(m_sidePanel))
    , m_buttons(new OverrideButtonPropertiesWidget(m_sidePanel))
    , m_toolBar(new QToolBar(this))
    , m_title(new ActionGroupLabel(QString(), m_toolBar))
    , m_editAction(new QAction(this))
    , m_lockAction(new QAction(this))
{
    m_toolBar->setObjectName(QStringLiteral("OverrideToolBar"));
    m_toolBar->hide();
    m_sidePanel->setObjectName(QStringLiteral("overrideSidePanel"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_page, 1);
    layout->addWidget(m_sidePanel, 0);

    auto *separator = new QFrame(m_sidePanel);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Plain);
    separator->setLineWidth(1);
    QPalette palette = separator->palette();
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(230, 230, 230));
    separator->setPalette(palette);
    auto *panel = new QGridLayout(m_sidePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    // Spans five rows, including the empty row 4 that takes the spare height, so the line runs
    // down the whole panel.
    panel->addWidget(separator, 0, 0, 5, 1);
    panel->addWidget(m_propertiesHeader, 0, 1);
    panel->addWidget(m_properties, 1, 1);
    panel->addWidget(m_buttonHeader, 2, 1);
    panel->addWidget(m_buttons, 3, 1);
    panel->setRowStretch(4, 1);
    m_sidePanel->hide();

    m_editAction->setCheckable(true);
    m_lockAction->setCheckable(true);
    // Checked is locked, as the action's name says: the buttons stay where they are.
    m_lockAction->setChecked(true);
    // The On pictures belong to the checked, locked state, so the icon follows the action without
    // code in onLockToggled.
    QIcon lock;
    lock.addFile(QStringLiteral("vlmr:/icons/unlocked.svg"), QSize(), QIcon::Normal, QIcon::Off);
    lock.addFile(QStringLiteral("vlmr:/icons/locked.svg"), QSize(), QIcon::Normal, QIcon::On);
    lock.addFile(QStringLiteral("vlmr:/icons/locked.svg"), QSize(), QIcon::Active, QIcon::On);
    m_lockAction->setIcon(lock);
    m_lockAction->setVisible(false);

    connect(m_page, &PlaylistOverrideWidget::editButtonProperties, this, &OverrideViewWidget::onEditButtonProperties);
    connect(m_editAction, &QAction::toggled, this, &OverrideViewWidget::onEditToggled);
    connect(m_lockAction, &QAction::toggled, this, &OverrideViewWidget::onLockToggled);
    m_toolBar->addWidget(m_title);
    m_toolBar->addAction(m_editAction);
    m_toolBar->addAction(m_lockAction);
    retranslate();
}

OverrideViewWidget::~OverrideViewWidget() = default;

QToolBar *OverrideViewWidget::toolBar() const
{
    return m_toolBar;
}

void OverrideViewWidget::retranslate()
{
    m_title->setText(tr("Override"));
    m_editAction->setText(tr("Override Edit..."));
    m_editAction->setIconText(tr("Edit..."));
    m_editAction->setToolTip(tr("Edit the properties of the override page"));
    m_lockAction->setText(tr("Lock Button Positions"));
    m_lockAction->setToolTip(tr("Uncheck to move playlists with the mouse"));
    m_propertiesHeader->setText(tr("Override Properties"));
    m_buttonHeader->setText(tr("Playlist Properties"));
    m_page->retranslate();
}

// Reads the stored sort, not the form's control; a closed location or absent settings count as not
// user sorted.
bool OverrideViewWidget::isUserSort() const
{
    if (!PlaylistArchiveModel::isLocationOpen())
        return false;
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    return properties && properties->playlistSort() == Vesk::OverrideProperties::User;
}

// Dragging needs three things: user sort, Edit checked and Lock unchecked. With an alphabetical
// sort unlockable is false, so the buttons stay fixed even if Lock is off.
void OverrideViewWidget::updateEditState()
{
    const bool unlockable = isUserSort() && m_editAction->isChecked();
    m_lockAction->setVisible(unlockable && m_editAllowed);
    const bool dragging = unlockable && !m_lockAction->isChecked();
    // While buttons can be dragged the settings are disabled, so the sort can't be changed from
    // the panel meanwhile.
    m_sidePanel->setEnabled(!dragging);
    m_page->setDragAllowed(dragging);
    m_page->setEditMode(m_editAction->isChecked());
}

void OverrideViewWidget::onEditToggled(bool checked)
{
    m_sidePanel->setVisible(checked);
    if (checked) {
        // An edit session starts with no playlist picked, so the lower form stays hidden until
        // onEditButtonProperties brings a selection.
        m_buttons->setPlaylist(-1);
        m_buttonHeader->hide();
        m_buttons->hide();
    }
    // A first value: updateEditState below hides Lock again unless the sort and access level allow
    // it.
    m_lockAction->setVisible(checked);
    // Leaving edit mode locks the buttons, so the next session doesn't begin with dragging on.
    if (!checked)
        m_lockAction->setChecked(true);
    updateEditState();
}

void OverrideViewWidget::onLockToggled(bool)
{
    updateEditState();
}

void OverrideViewWidget::onEditButtonProperties(const bitvector &playlists)
{
    m_buttons->setPlaylists(playlists);
    const bool any = playlists.any();
    m_buttonHeader->setVisible(any);
    m_buttons->setVisible(any);
}

void OverrideViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
    // If Edit was checked this runs onEditToggled at once, which hides the panel and locks the
    // buttons. If not, no signal comes, hence the explicit updateEditState at the end for the new
    // project's sort.
    m_editAction->setChecked(false);
    m_lockAction->setVisible(false);
    m_page->reload();
    m_properties->refresh();
    m_buttons->clearPlaylists();
    updateEditState();
}

void OverrideViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    m_page->pageModel()->projectClosed();
}

void OverrideViewWidget::onPlaylistArrayChange(const TypedArrayChange<Vesk::Playlist> &change)
{
    m_hooks.record("onPlaylistArrayChange", HookRecorder::describeTyped(change));
    m_buttons->refresh();
}

void OverrideViewWidget::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onOverridePropertiesChange", HookRecorder::describe(change));
    m_properties->refresh();
    m_page->onOverridePropertiesChange(change);
    // The sort may be what changed: going from user to alphabetical hides Lock and ends dragging.
    updateEditState();
}

void OverrideViewWidget::archiveEdited()
{
    m_hooks.record("archiveEdited");
    m_page->pageModel()->paginateIfDirty();
}

void OverrideViewWidget::setAccessLevel(int level)
{
    // Override is the one level that may not edit. The flag is set first because unchecking Edit
    // runs updateEditState before setChecked returns, and that reads it.
    m_editAllowed = level != Vesk::User::Override;
    if (!m_editAllowed)
        m_editAction->setChecked(false);
    m_editAction->setVisible(m_editAllowed);
    m_page->setEditAllowed(m_editAllowed);
    m_properties->setEditAllowed(m_editAllowed);
    m_buttons->setEditAllowed(m_editAllowed);
    // Needed because no toggle has run it if Edit was already unchecked or the new level allows
    // editing.
    updateEditState();
}
