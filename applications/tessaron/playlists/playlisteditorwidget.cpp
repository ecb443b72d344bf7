/*
 * Builds the playlist form, with properties, section tabs and action rows at the left and the
 * action palette and media browser at the right, and keeps it in step with one playlist. Choosing
 * a playlist or a section tab ends in setPlaylistSection, which hands both on to the palette, the
 * rows and the properties popover. Edits become commands, on the dialog controller if one is set
 * and on the main stack otherwise. Refreshing blocks the controls' signals, so that showing a
 * value does not push a command. The media browser is made by the first projectOpened that finds a
 * location.
 */
#include "playlists/playlisteditorwidget.h"

#include "commands/dialogundocontroller.h"
#include "commands/insertplayactionop.h"
#include "commands/playlistoperationcommand.h"
#include "commands/propertyaccess.h"
#include "commands/renameplaylistcommand.h"
#include "commands/renameplaylistdcommand.h"
#include "commands/setplaylistpanoramacommand.h"
#include "commands/setplaylistpanoramadcommand.h"
#include "commands/setpropertycommand.h"
#include "commands/setpropertydialogcommand.h"
#include "commands/undocontroller.h"
#include "commands/view/veskmediacliptype.h"
#include "commands/view/veskobjectfolderstrategy.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabbarmodel.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/popover.h"
#include "gui_kit/screenscaling.h"
#include "gui_kit/shrinkwrappedlistview.h"
#include "media/view/medialibrarywidget.h"
#include "model/mediaclipmodel.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"
#include "model/typedarraychange.h"
#include "panorama/panoramadimensionsproxymodel.h"
#include "panorama/panoramamodel.h"
#include "playlists/playactionlistview.h"
#include "playlists/playactiontypemodel.h"
#include "playlists/playlisteditor.h"
#include "playlists/playlistpropertieswidget.h"

#include "archive/arraychangesignal.h"
#include "archive/databases.h"
#include "archive/objectaccess.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <exception>

namespace {

// The role under which the panorama list gives a row's object id. refreshProperties finds the row
// by it and choosePanorama reads the id back, so both depend on the model using the same number.
constexpr int ObjectIdRole = Qt::UserRole + 1;

// The stored playlist of id; none while no location is open.
Archive::ConstObjectPtr<Vesk::Playlist> storedPlaylist(qint32 id)
{
    if (id < 0)
        return {};
    try {
        return Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(id), 0);
    } catch (const std::exception &) {
        return {};
    }
}

// Main-stack pushing rule: only a command that can execute goes on the stack.
void pushDirect(ArchiveCommand *command)
{
    UndoController::instance()->pushIfExecutable(command);
}

} // namespace

PlaylistEditorWidget::PlaylistEditorWidget(QWidget *parent)
    : TranslatableWidget(parent), m_panoramas(new PanoramaModel(this))
{
    buildForm();
}

// The palette is a member and goes as soon as this body ends, while child widgets are deleted
// later, by the QWidget destructor. Left to that, the rows would outlive the palette they point
// to.
PlaylistEditorWidget::~PlaylistEditorWidget()
{
    // The rows use the palette; they go first.
    delete m_rows;
    m_rows = nullptr;
}

// Builds everything once, without needing a location. The steps at the end rely on the earlier
// ones: retranslate writes to nearly every control made here, and refreshProperties then leaves
// the property controls empty and disabled, as no playlist is set yet.
void PlaylistEditorWidget::buildForm()
{
    setObjectName(QStringLiteral("PlaylistEditorWidget"));
    resize(608, 375);
    const int spacing = style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);

    m_horizontalLayout = new QHBoxLayout(this);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setContentsMargins(0, 0, 0, 0);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("splitter"));
    m_splitter->setChildrenCollapsible(false);
    m_horizontalLayout->addWidget(m_splitter);

    auto *left = new QWidget(m_splitter);
    left->setObjectName(QStringLiteral("verticalLayoutWidget"));
    m_leftLayout = new QVBoxLayout(left);
    m_leftLayout->setObjectName(QStringLiteral("leftLayout"));
    m_leftLayout->setContentsMargins(0, 0, 0, 0);
    m_propertyLayout = new QGridLayout;
    m_propertyLayout->setObjectName(QStringLiteral("propertyLayout"));
    m_propertyLayout->setContentsMargins(spacing, 0, spacing, 0);
    m_leftLayout->addLayout(m_propertyLayout);
    m_nameLabel = new QLabel(left);
    m_nameLabel->setObjectName(QStringLiteral("label"));
    m_nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_nameEdit = new QLineEdit(left);
    m_nameEdit->setObjectName(QStringLiteral("nameEdit"));
    m_panoramaLabel = new QLabel(left);
    m_panoramaLabel->setObjectName(QStringLiteral("label_2"));
    m_panoramaLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panoramaEdit = new QComboBox(left);
    m_panoramaEdit->setObjectName(QStringLiteral("panoramaEdit"));
    m_loopButton = new QToolButton(left);
    m_loopButton->setObjectName(QStringLiteral("loopButton"));
    m_loopButton->setText(QStringLiteral("..."));
    m_propertiesButton = new QToolButton(left);
    m_propertiesButton->setObjectName(QStringLiteral("propertiesButton"));
    m_propertiesButton->setText(QStringLiteral("..."));
    m_propertyLayout->addWidget(m_nameLabel, 0, 0);
    m_propertyLayout->addWidget(m_nameEdit, 0, 1, 1, 4);
    m_propertyLayout->addWidget(m_panoramaLabel, 1, 0);
    m_propertyLayout->addWidget(m_panoramaEdit, 1, 1);
    m_propertyLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_propertyLayout->addWidget(m_loopButton, 1, 3);
    m_propertyLayout->addWidget(m_propertiesButton, 1, 4);
    m_nameLabel->setBuddy(m_nameEdit);
    m_panoramaLabel->setBuddy(m_panoramaEdit);
    setTabOrder(m_nameEdit, m_panoramaEdit);
    setTabOrder(m_panoramaEdit, m_loopButton);
    setTabOrder(m_loopButton, m_propertiesButton);

    auto *right = new QWidget(m_splitter);
    right->setObjectName(QStringLiteral("verticalLayoutWidget_2"));
    m_rightLayout = new QVBoxLayout(right);
    m_rightLayout->setObjectName(QStringLiteral("rightLayout"));
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_actionBrowsers = new QStackedWidget(right);
    m_actionBrowsers->setObjectName(QStringLiteral("actionBrowsers"));
    m_actionBrowsers->setMinimumSize(20, 20);
    m_rightLayout->addWidget(m_actionBrowsers);
    // Extra width goes to the rows at the left; the browsers keep theirs when the window grows.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    m_palette = std::make_unique<PlayActionTypeModel>();
    // textChanged also fires when code sets the text, not just on typing, which is why
    // refreshProperties has to block the edit's signals. The loop button's toggled signal behaves
    // alike.
    connect(m_nameEdit, &QLineEdit::textChanged, this, &PlaylistEditorWidget::rename);

    m_propertiesButton->setAutoRaise(true);
    m_propertiesButton->setIcon(QIcon(QStringLiteral("vlmr:/icons/menu.svg")));
    m_properties = std::make_unique<PlaylistPropertiesWidget>();
    connect(m_propertiesButton, &QToolButton::clicked, this, &PlaylistEditorWidget::showProperties);

    m_loopButton->setAutoRaise(true);
    m_loopButton->setCheckable(true);
    m_loopButton->setIcon(QIcon(QStringLiteral("vlmr:/icons/timeline_loop.svg")));
    connect(m_loopButton, &QToolButton::toggled, this, &PlaylistEditorWidget::setLoop);

    m_panoramaEdit->setModel(new PanoramaDimensionsProxyModel("    (%1x%2)", m_panoramas, m_panoramaEdit));
    m_panoramaEdit->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // activated comes only from a choice by the user, so filling the list or selecting a row from
    // code does not reach choosePanorama.
    connect(m_panoramaEdit, QOverload<int>::of(&QComboBox::activated), this, &PlaylistEditorWidget::choosePanorama);

    m_title = new OrvikTabTitle(left);
    // The title is made after the property grid but belongs above it, hence the insertion at 0.
    // The browser tab bar is put above its pages in the same way.
    m_leftLayout->insertWidget(0, m_title);

    m_sectionTabs = new OrvikTabBarModel(this);
    // Named in retranslate.
    m_sectionTabs->addTab(QString(), 1);
    // The second argument is the section a tab stands for, and it differs from the tab's position:
    // Main is the tab at 1 but carries 0, and Start is the tab at 0 but carries 1. Code that goes
    // from section to tab must therefore use indexOfData, and from tab to section tabData.
    m_sectionTabs->addTab(QString(), 0);
    m_sectionTabs->addTab(QString(), 2);
    // Selected before the signal is connected: onSectionTab would use the rows and the properties,
    // and the rows do not exist yet.
    m_sectionTabs->setCurrentIndex(1);
    connect(m_sectionTabs, &OrvikTabBarModel::currentChanged, this, &PlaylistEditorWidget::onSectionTab);
    m_sectionTabBar = new OrvikTabBar(left);
    m_sectionTabBar->setObjectName(QStringLiteral("sectionTabBar"));
    m_sectionTabBar->setModel(m_sectionTabs);
    m_leftLayout->addWidget(m_sectionTabBar);

    m_rows = new PlaylistEditor(m_palette.get(), left);
    m_leftLayout->addWidget(m_rows, 1);

    m_hint = new QLabel(left);
    m_hint->setObjectName(QStringLiteral("hint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_leftLayout->addWidget(m_hint);

    m_browserTabs = new OrvikTabBarModel(this);
    m_browserTabs->addTab(QString());
    m_browserTabs->addTab(QString());
    m_browserTabs->setCurrentIndex(0);
    auto *browserBar = new OrvikTabBar(right);
    browserBar->setObjectName(QStringLiteral("browserTabBar"));
    browserBar->setModel(m_browserTabs);
    m_rightLayout->insertWidget(0, browserBar);
    // The tab's index is used directly as the page's index, so the pages must stay in the order of
    // the tabs: actions at 0, media at 1.
    connect(m_browserTabs, &OrvikTabBarModel::currentChanged, m_actionBrowsers, &QStackedWidget::setCurrentIndex);

    m_actionList = new PlayActionListView(m_actionBrowsers);
    m_actionList->setObjectName(QStringLiteral("actionList"));
    m_actionList->setModel(m_palette.get());
    m_actionList->setDragEnabled(true);
    m_actionList->setShrinkWrapOrientations(ShrinkWrappedListView::Vertical);
    m_actionList->setFrameShape(QFrame::NoFrame);
    const int icon = int(dpiScaled(24));
    m_actionList->setIconSize(QSize(icon, icon));
    m_actionList->setUniformItemSizes(true);
    m_actionList->setSpacing(spacing / 2);
    // An item view receives its mouse events on the viewport, so a filter on the list itself would
    // miss the presses.
    m_actionList->viewport()->installEventFilter(this);
    connect(m_actionList, &PlayActionListView::addRequested, this, &PlaylistEditorWidget::appendFromPalette);
    m_actionBrowsers->addWidget(m_actionList);

    // The media browser reads the location's folders when made: it comes with the first location.
    m_actionBrowsers->addWidget(new QWidget(m_actionBrowsers));
    retranslate();
    refreshProperties();
}

// Also runs at the end of buildForm, where the tabs and labels get their first texts. The
// accessible names are copied from tool tips, labels and tab texts, so those have to be set first.
// m_addMedia is null until the media browser is made.
void PlaylistEditorWidget::retranslate()
{
    m_title->setText(tr("Playlist Editor"));
    m_sectionTabs->setTabText(0, tr("Start"));
    m_sectionTabs->setTabText(1, tr("Main"));
    m_sectionTabs->setTabText(2, tr("End"));
    m_hint->setText(tr("Drag actions or media from the tabs on the right to create a playlist"));
    m_browserTabs->setTabText(0, tr("Actions"));
    m_browserTabs->setTabText(1, tr("Media"));
    m_nameLabel->setText(tr("Name"));
    m_panoramaLabel->setText(tr("Panorama"));
    m_propertiesButton->setToolTip(tr("Playlist properties"));
    m_loopButton->setToolTip(tr("Loop main playlist"));
    // Their text is an ellipsis; a screen reader says what the tool tip says.
    m_propertiesButton->setAccessibleName(m_propertiesButton->toolTip());
    m_loopButton->setAccessibleName(m_loopButton->toolTip());
    m_panoramaEdit->setAccessibleName(m_panoramaLabel->text());
    m_actionList->setAccessibleName(m_browserTabs->tabText(0));
    if (m_addMedia)
        m_addMedia->setText(PlayActionListView::addText());
    m_rows->setAccessibleName(tr("Playlist actions"));
    // The models outlive the switch: the palette also names the rows' kinds.
    m_palette->retranslate();
    m_panoramas->retranslate();
}

// This widget connects before the rows do, and Qt calls slots in the order of connection. When a
// change switches off the section on show, refreshSections has thus moved the rows to Main before
// their own rebuild runs. The lambda has this widget as its context, so the connection ends with
// it.
void PlaylistEditorWidget::setUndoController(DialogUndoController *controller)
{
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller)
        m_controllerConnection = connect(controller, &DialogUndoController::playlistChanged, this, [this] {
            refreshSections();
            refreshProperties();
        });
    m_properties->setUndoController(controller);
    m_rows->setUndoController(controller);
}

ShrinkWrappedListView *PlaylistEditorWidget::actionList() const
{
    return m_actionList;
}

DialogUndoController *PlaylistEditorWidget::undoController() const
{
    return m_controller;
}

// The controller must take up the playlist first, because everything setPlaylistSection refreshes
// reads the controller's copy. With -1 the controller is left alone and the form just goes empty.
// A newly chosen playlist opens on its main section.
void PlaylistEditorWidget::setPlaylist(qint32 playlistId)
{
    if (m_controller && playlistId != -1)
        m_controller->setEditedObject(
            Archive::ObjectTag(0, Vesk::ShowArray::Playlist, Archive::ObjectId(playlistId)));
    setPlaylistSection(playlistId, Vesk::Playlist::Main);
}

void PlaylistEditorWidget::setPlaylistSection(qint32 playlistId, qint32 section)
{
    // Stored before anything is refreshed, as playlist() and the refresh methods read these
    // fields.
    m_playlistId = playlistId;
    m_section = section;
    m_palette->setMainOnlyTypesDisabled(section != Vesk::Playlist::Main);
    m_rows->setPlaylist(playlistId, section);
    m_properties->setPlaylistId(playlistId);
    m_properties->refresh();
    // If the playlist has the wanted section switched off, this moves the form on to Main, so
    // m_section can differ from the argument afterwards.
    refresh();
    // Comes after the rows have the new section, since their drop rules decide whether the
    // selected media can be added.
    refreshMediaAdd();
}

// An id of -1 means no playlist even if the controller still holds one; the rows' own playlist()
// does not make that test when a controller is set.
Archive::ConstObjectPtr<Vesk::Playlist> PlaylistEditorWidget::playlist() const
{
    if (m_playlistId == -1)
        return {};
    if (m_controller)
        return m_controller->playlist();
    return storedPlaylist(m_playlistId);
}

// Does not rebuild the rows, except where refreshSections has to leave a section that is switched
// off. Callers that change the playlist or section update the rows themselves.
void PlaylistEditorWidget::refresh()
{
    refreshSections();
    refreshProperties();
}

// Brings the tabs in line with the sections the playlist has enabled. Without a playlist the tabs
// stay as they were.
void PlaylistEditorWidget::refreshSections()
{
    // Selecting a tab below would otherwise come back through onSectionTab and load the section
    // again from within its own refresh.
    const QSignalBlocker blocker(m_sectionTabs);
    const Archive::ConstObjectPtr<Vesk::Playlist> current = playlist();
    if (!current)
        return;
    for (const qint32 section : {Vesk::Playlist::Start, Vesk::Playlist::Main, Vesk::Playlist::End}) {
        const int tab = m_sectionTabs->indexOfData(section);
        const bool enabled = current->isSectionEnabled(section);
        m_sectionTabs->setTabEnabled(tab, enabled);
        // The section on show has been switched off. With End shown, for example, the form falls
        // back to Main: main-only actions become available again, the rows load the main section,
        // and the Main tab is selected after the loop.
        if (section == m_section && !enabled) {
            m_section = Vesk::Playlist::Main;
            m_palette->setMainOnlyTypesDisabled(false);
            m_rows->setPlaylist(m_playlistId, m_section);
        }
    }
    m_sectionTabs->setCurrentIndex(m_sectionTabs->indexOfData(m_section));
    const bool tabs = current->isSectionEnabled(Vesk::Playlist::Start) || current->isSectionEnabled(Vesk::Playlist::End);
    m_sectionTabBar->setVisible(tabs);
    // The tab bar hears nothing of the changes above while the model's signals are blocked, so it
    // is repainted by hand.
    if (tabs)
        m_sectionTabBar->update();
    // The hint stays while the section holds no action or one, and goes with the second.
    m_hint->setVisible(current->actionCount(m_section) < 2);
}

// Writes the playlist's values into the controls. The blockers matter: a changed text or loop
// state would otherwise be taken for an edit by the user and pushed as a new command.
void PlaylistEditorWidget::refreshProperties()
{
    const QSignalBlocker nameBlocker(m_nameEdit);
    const QSignalBlocker panoramaBlocker(m_panoramaEdit);
    const QSignalBlocker loopBlocker(m_loopButton);
    const Archive::ConstObjectPtr<Vesk::Playlist> current = playlist();
    const bool shown = bool(current);
    if (!current) {
        m_nameEdit->clear();
        m_nameEdit->setPlaceholderText(QString());
        m_panoramaEdit->setCurrentIndex(-1);
        m_loopButton->setChecked(false);
    } else {
        if (!current->name().isEmpty()) {
            const int cursor = m_nameEdit->cursorPosition();
            m_nameEdit->setPlaceholderText(QString());
            // This runs after each typed letter that renames the playlist. Setting the text moves
            // the cursor to the end, so an equal text is left untouched, and a different one, from
            // an undo for instance, gets the old cursor position back.
            if (m_nameEdit->text() != current->name()) {
                m_nameEdit->setText(current->name());
                m_nameEdit->setCursorPosition(cursor);
            }
        } else {
            // A playlist without a name leaves the edit empty and shows its display name only as a
            // placeholder, so that the display name is not stored as if it had been typed.
            m_nameEdit->setPlaceholderText(current->displayName());
            m_nameEdit->setText(QString());
        }
        // findData gives -1 for a panorama that is not in the list, and the box then shows no
        // selection.
        m_panoramaEdit->setCurrentIndex(
            m_panoramaEdit->findData(qint32(current->panoramaId()), ObjectIdRole, Qt::MatchExactly));
        m_loopButton->setChecked(current->isLooping());
    }
    for (QWidget *control : {static_cast<QWidget *>(m_nameEdit), static_cast<QWidget *>(m_panoramaEdit),
                             static_cast<QWidget *>(m_loopButton), static_cast<QWidget *>(m_propertiesButton)})
        control->setEnabled(shown);
}

// Called for every change of the text, an empty one included. With a controller set, the stored
// playlist is not touched: the command goes to the dialog's stack, or nowhere if the controller
// holds no playlist. choosePanorama and setLoop choose their stack in the same way.
void PlaylistEditorWidget::rename(const QString &text)
{
    if (m_playlistId == -1)
        return;
    if (m_controller) {
        if (m_controller->playlist())
            m_controller->push(new RenamePlaylistDCommand(m_controller, text));
        return;
    }
    pushDirect(new RenamePlaylistCommand(m_playlistId, text));
}

void PlaylistEditorWidget::choosePanorama(int index)
{
    if (m_playlistId == -1 || index < 0)
        return;
    const qint32 panoramaId = qint32(m_panoramaEdit->itemData(index, ObjectIdRole).toUInt());
    if (m_controller) {
        if (m_controller->playlist())
            m_controller->push(new SetPlaylistPanoramaDCommand(m_controller, panoramaId));
        return;
    }
    pushDirect(new SetPlaylistPanoramaCommand(m_playlistId, panoramaId));
}

void PlaylistEditorWidget::setLoop(bool on)
{
    if (m_playlistId == -1)
        return;
    if (m_controller) {
        // The dialog command reads the working copy when it is made.
        if (m_controller->playlist())
            m_controller->push(makeSetPropertyDialogCommand(m_controller.data(), on, &PropertyAccess::playlistLoop, &PropertyAccess::setPlaylistLoop,
                                                            "Set loop behaviour", true));
        return;
    }
    pushDirect(makeSetPropertyCommand(Archive::ObjectId(m_playlistId), on, &PropertyAccess::playlistLoop, &PropertyAccess::setPlaylistLoop,
                                      "Set loop behaviour", true, -1));
}

void PlaylistEditorWidget::onSectionTab(int index)
{
    // Goes past setPlaylist on purpose: the playlist stays the same, so the controller must not be
    // given its edited object anew, only the section changes.
    setPlaylistSection(m_playlistId, qint32(m_sectionTabs->tabData(index).toUInt()));
}

void PlaylistEditorWidget::showProperties()
{
    if (m_properties->isVisible())
        return;
    // The button's geometry is in its parent's coordinates, while the popover is placed relative
    // to this widget. With the parent's corner at (10, 5) in this widget, a button at (300, 40) is
    // anchored at (310, 45).
    Popover::showPopover(m_properties.get(), this, m_propertiesButton->geometry().translated(
                                                       m_propertiesButton->parentWidget()->mapTo(this, QPoint())),
                         Qt::BottomEdge, false);
}

// Refuses a row outside the palette and an entry that is disabled, such as a main-only action
// while Start or End is shown. The double click and Ctrl-press in eventFilter rely on this check.
bool PlaylistEditorWidget::appendFromPalette(int row)
{
    const QModelIndex index = m_palette->index(row, 0);
    if (!index.isValid() || !(m_palette->flags(index) & Qt::ItemIsEnabled))
        return false;
    const std::unique_ptr<Vesk::PlayAction> action(m_palette->actionForIndex(index));
    return action && append(*action);
}

bool PlaylistEditorWidget::appendFromMedia()
{
    // The drag's own payload under the rows' own drop rules makes the action a drop makes.
    const std::unique_ptr<QMimeData> data = acceptedMedia();
    const std::unique_ptr<Vesk::PlayAction> action = data ? PlayActionTypeModel::actionForMimeData(data.get()) : nullptr;
    return action && append(*action);
}

// Palette and media additions both end here. The focus is requested before the command, because
// the rebuild that grants it can run during the push; the index -1 stands for the end of the
// section.
bool PlaylistEditorWidget::append(const Vesk::PlayAction &action)
{
    m_rows->focusLastRowAfterRebuild();
    return PlaylistOperationCommand::create(m_controller, m_playlistId, new InsertPlayActionOp(action, m_section, -1));
}

// Gives the browser's selection only if the rows would take it as a drop. Null covers a browser
// not made yet, an empty selection and a refused one, such as two clips at once.
std::unique_ptr<QMimeData> PlaylistEditorWidget::acceptedMedia() const
{
    std::unique_ptr<QMimeData> data(m_mediaBrowser ? m_mediaBrowser->selectedMimeData() : nullptr);
    if (!data || !m_rows->canAcceptDrop(data.get()))
        return nullptr;
    return data;
}

// The answer depends on the media selected and on the section shown, so both selectionChanged and
// setPlaylistSection lead here.
void PlaylistEditorWidget::refreshMediaAdd()
{
    if (m_addMedia)
        m_addMedia->setEnabled(m_playlistId != -1 && acceptedMedia() != nullptr);
}

bool PlaylistEditorWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_actionList->viewport())
        return TranslatableWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        // A press on an entry the shown section refuses selects nothing, so the list would drag
        // the entry selected before it; with nothing selected it drags nothing.
        const QModelIndex pressed = m_actionList->indexAt(static_cast<QMouseEvent *>(event)->pos());
        if (pressed.isValid() && !(m_palette->flags(pressed) & Qt::ItemIsEnabled)) {
            m_actionList->clearSelection();
            m_actionList->setCurrentIndex(QModelIndex());
            // Swallowed, as the list would otherwise handle the press itself after the selection
            // has been cleared.
            return true;
        }
    }
    // The event may be cast to a mouse event only once its type is known, so the type test has to
    // stand first.
    const bool press = event->type() == QEvent::MouseButtonPress
                       && (static_cast<QMouseEvent *>(event)->modifiers() & Qt::ControlModifier);
    // A plain press goes on to the list, which needs it to select an entry and to begin a drag.
    if (!press && event->type() != QEvent::MouseButtonDblClick)
        return TranslatableWidget::eventFilter(watched, event);
    const QModelIndex index = m_actionList->indexAt(static_cast<QMouseEvent *>(event)->pos());
    if (index.isValid())
        appendFromPalette(index.row());
    // Taken even when no entry lies under the pointer, so a Ctrl-press never changes the list's
    // selection.
    return true;
}

// Replaces the empty page with the media browser, once; later locations use the same browser. The
// Add action is made together with it, which is why m_addMedia and m_mediaBrowser are both null
// before.
void PlaylistEditorWidget::makeMediaBrowser()
{
    QWidget *placeholder = m_actionBrowsers->widget(1);
    m_mediaBrowser = new MediaLibraryWidget(std::make_unique<VeskMediaLibrary::ObjectFolderStrategy>(), m_actionBrowsers);
    m_mediaBrowser->addMediaType(0, std::make_unique<VeskMediaLibrary::MediaClipType>());
    connect(m_mediaBrowser, &MediaLibraryWidget::dragStarted, this,
            [](QWidget *source, QMimeData *data) { VeskMediaLibrary::startDrag(source, data); });
    m_addMedia = new QAction(PlayActionListView::addText(), this);
    connect(m_addMedia, &QAction::triggered, this, &PlaylistEditorWidget::appendFromMedia);
    // The same rule as the action's own, for any one clip a reader presses.
    m_mediaBrowser->setUseAction(m_addMedia, [this](const QMimeData &data) {
        return m_playlistId != -1 && m_rows->canAcceptDrop(&data);
    });
    connect(m_mediaBrowser, &MediaLibraryWidget::selectionChanged, this, &PlaylistEditorWidget::refreshMediaAdd);
    // Gives the new action its first state, as no selection change has come through the connection
    // yet.
    refreshMediaAdd();
    // The browser has to take page 1, the index its tab switches to. removeWidget only takes the
    // placeholder out of the stack and does not delete it, so that is done separately.
    m_actionBrowsers->insertWidget(1, m_mediaBrowser);
    m_actionBrowsers->removeWidget(placeholder);
    delete placeholder;
    m_actionBrowsers->setMinimumWidth(m_mediaBrowser->minimumWidth());
}

void PlaylistEditorWidget::projectOpened(ProgressReporter &)
{
    // The models and the media browser read the location; without one there is nothing to show.
    if (!Archive::findArray(Vesk::ShowArray::Playlist, 0))
        return;
    if (!m_mediaBrowser)
        makeMediaBrowser();
    m_mediaBrowser->selectFirstMediaType();
    m_mediaBrowser->navigateToRoot();
    m_rows->reloadProjectModels();
    m_panoramas->reload();
    // Comes last because the playlist's panorama can be selected only when the panorama list has
    // been filled.
    refresh();
}

// The media browser is kept for the next location. Emptying the panorama list pushes no command,
// since choosePanorama listens only for a choice by the user.
void PlaylistEditorWidget::projectClosed()
{
    m_rows->clearProjectModels();
    m_panoramas->clearRows();
}

// Expects changes of the playlist array only: the ids are compared without a look at arrayId, so
// an object of another array with the same id would be mistaken for this playlist.
void PlaylistEditorWidget::onPlaylistArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (m_playlistId >= 0 && change.changes) {
        for (const Archive::ArrayObjectChange &objectChange : *change.changes) {
            if (objectChange.objectId == Archive::ObjectId(m_playlistId) && !objectChange.newVersion) {
                // The form forgets the removed playlist before the refresh below, so playlist()
                // finds nothing and the controls go empty and disabled. The palette goes back to
                // offering main-only actions, in step with the section.
                m_playlistId = -1;
                m_section = Vesk::Playlist::Main;
                m_palette->setMainOnlyTypesDisabled(false);
                m_properties->setPlaylistId(-1);
                m_properties->refresh();
            }
        }
    }
    // The rows keep an id of their own and look for the removal themselves. They go first, so that
    // a section the change switched off is left by refresh afterwards.
    m_rows->playlistsChanged(change);
    refresh();
}

void PlaylistEditorWidget::onPanoramaArrayChange(const Archive::ArrayChangeSignal &change)
{
    // The list is updated before the selection is set again, as rows can move: if the panorama in
    // use slips from row 2 to row 1, refreshProperties finds it there by its id.
    m_panoramas->panoramasChanged(TypedArrayChange<Vesk::Panorama>(change));
    refreshProperties();
}

void PlaylistEditorWidget::onMediaClipArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_rows->mediaClipsChanged(change);
}

// Until the first location opens there is no browser to tell, and when it is made it reads the
// folders itself.
void PlaylistEditorWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (m_mediaBrowser)
        m_mediaBrowser->onObjectFolderArrayChange(change);
}

void PlaylistEditorWidget::onProjectsArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_rows->projectsChanged(change);
}

void PlaylistEditorWidget::handleMediaCommandEvent(const ArchiveObjectEvent &event)
{
    if (m_mediaBrowser)
        m_mediaBrowser->handleObjectCreatedEvent(event);
}

// Only an editor with a dialog controller passes the event on; without one it goes no further
// here.
void PlaylistEditorWidget::relayMediaCommand(VeskOperations::MediaCommandEvent *event)
{
    if (m_controller)
        m_controller->relayMediaCommand(event);
}
