/*
 * Builds the panorama editing page and passes data between its canvas, contents tree, property
 * editor, preview, media library and tool bar. User input leaves as undoable commands or as
 * tab-state edits, and the hooks bring stored changes back to the parts and to the enabled state
 * of the actions. updateActions is the common end of most of these paths: it restores the current
 * tab's view first and then sets the actions from the tabs and the access level. Three flags, for
 * restoring a view, storing a view and selecting from the tree, stop a change from returning to
 * where it came from. The constructor works without an open location; projectOpened then fills the
 * parts and projectClosed empties them again.
 */
#include "panorama/panoramaviewwidget.h"

#include "commands/deletepanoramascommand.h"
#include "commands/duplicatepanoramacommand.h"
#include "commands/objectcreatedevent.h"
#include "commands/undocontroller.h"
#include "commands/view/veskmediacliptype.h"
#include "commands/view/veskobjectfolderstrategy.h"
#include "media/view/medialibrarywidget.h"
#include "gui_kit/actiongrouplabel.h"
#include "gui_kit/actiontooltip.h"
#include "gui_kit/orviktabbar.h"
#include "gui_kit/orviktabtitle.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/planview.h"
#include "gui_kit/planzoomlevelaction.h"
#include "gui_kit/popoverwidgetaction.h"
#include "gui_kit/splittergeometrymanager.h"
#include "gui_kit/typingshortcutguard.h"
#include "model/mediaclip.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/project.h"
#include "model/showdatabaselayout.h"
#include "model/tabstateedits.h"
#include "model/user.h"
#include "panorama/newpanoramawidget.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaitempropertieswidget.h"
#include "panorama/panoramaitempropertymodel.h"
#include "panorama/panoramamanagementwidget.h"
#include "panorama/panoramamodel.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramaplanviewwidget.h"
#include "panorama/panoramapreviewruvudeva.h"
#include "panorama/panoramapropertieswidget.h"
#include "panorama/panoramascenemanager.h"
#include "panorama/panoramatabbarmodel.h"
#include "panorama/projectcontentswidget.h"
#include "panorama/showdatabaseopen.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

QPointer<PopoverWidgetAction> PanoramaViewWidget::s_newPanoramaAction;
QPointer<QAction> PanoramaViewWidget::s_deletePanoramaAction;
QPointer<PopoverWidgetAction> PanoramaViewWidget::s_managePanoramasAction;
QPointer<PopoverWidgetAction> PanoramaViewWidget::s_panoramaPropertiesAction;

namespace {

// As many panoramas as a location holds; bit n of a panorama selection is panorama n.
constexpr size_t PanoramaCapacity = 50;
// The object id role of the media library's models.
constexpr int MediaObjectIdRole = 258;
// Each of these four sequences is used twice in the constructor, once for its QShortcut and once
// in the list given to TypingShortcutGuard. A new shortcut left out of that list would not be
// covered by the guard.
const QKeySequence DuplicateShortcut(Qt::CTRL | Qt::Key_D);
const QKeySequence CancelShortcut(Qt::Key_Escape);
const QKeySequence ManageShortcut(Qt::CTRL | Qt::Key_G);
const QKeySequence PropertiesShortcut(Qt::CTRL | Qt::Key_I);

// The result is null while no show database is open, so callers test isValid() before using it.
// The constructor already comes through here, through updateActions, when there may be no location
// yet.
Archive::ObjectPtr<Vesk::PanoramaViewState> storedViewState()
{
    if (!showDatabaseOpen())
        return {};
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
}

// Like every shortcut of the page, it works while the page shows in the active window.
QShortcut *windowShortcut(const QKeySequence &keys, QWidget *page)
{
    auto *shortcut = new QShortcut(keys, page);
    // The page is the shortcut's parent, so the shortcut is deleted with the page and needs no
    // member to hold it.
    shortcut->setContext(Qt::WindowShortcut);
    return shortcut;
}

// Turns one panorama id into the bit set the properties panel takes. Id 3 gives 50 bits with only
// bit 3 set; -1 and 50 both fail the range test and give 50 clear bits, which means no panorama is
// selected.
bitvector panoramaSelection(qint32 panoramaId)
{
    bitvector selection(PanoramaCapacity);
    if (panoramaId >= 0 && size_t(panoramaId) < PanoramaCapacity)
        selection.set(size_t(panoramaId));
    return selection;
}

} // namespace

PanoramaViewWidget::PanoramaViewWidget(QWidget *parent)
    : TranslatableWidget<QWidget, Ui::NoForm>(parent)
{
    // The shared editor actions belong to the page; the popover contents made below have no parent.
    panoramaEditorActions().create(this);
    m_panoramas = new PanoramaModel(this);

    // Made without a shortcut and disabled; updateActions enables it once the view state has tabs
    // and the user may edit.
    m_deleteAction = new QAction(this);
    m_deleteAction->setObjectName(QStringLiteral("deletePanoramaAction"));
    m_deleteAction->setEnabled(false);
    connect(m_deleteAction, &QAction::triggered, this, &PanoramaViewWidget::deletePanorama);
    connect(windowShortcut(DuplicateShortcut, this), &QShortcut::activated, this, &PanoramaViewWidget::duplicatePanorama);
    // What the user types in a field of the page or its popovers is not a page command.
    new TypingShortcutGuard(this, {DuplicateShortcut, CancelShortcut, ManageShortcut, PropertiesShortcut});

    m_transform = new PlanTransformController(this);
    // The range, presets and starting level are set before the two connections to storeZoom and
    // storeCentre, so this set-up is not reported as a zoom by the user.
    m_transform->setZoomRange(1, 1600);
    m_transform->setZoomPresets({10, 25, 50, 75, 100, 125, 150, 200, 400, 800, 1600});
    m_transform->setZoomLevel(100);
    m_transform->setZoomStep(10);
    m_zoomLevel = new PlanZoomLevelAction(m_transform);
    // The signal has overloads, so qOverload picks the one that carries the percentage as uint,
    // which is what storeZoom takes.
    connect(m_transform, qOverload<uint>(&PlanTransformController::zoomLevelChanged), this,
            &PanoramaViewWidget::storeZoom);
    connect(m_transform, &PlanTransformController::centerChanged, this, &PanoramaViewWidget::storeCentre);
    // The lambda reads m_manager, which is created a few lines further down; that works because it
    // runs only when the key is pressed. With no current panorama, or none that has a scene,
    // Escape does nothing here.
    connect(windowShortcut(CancelShortcut, this), &QShortcut::activated, this, [this] {
        if (PanoramaPlanScene *scene = m_currentPanorama >= 0 ? m_manager->sceneFor(m_currentPanorama) : nullptr)
            scene->cancelInteraction();
    });

    m_manager = new PanoramaSceneManager(this);
    connect(m_manager, &PanoramaSceneManager::contentSelectionChanged, this, &PanoramaViewWidget::showCanvasSelection);

    // Made before the canvas, whose empty page offers it.
    m_newPanorama = new NewPanoramaWidget;
    m_newPanorama->setObjectName(QStringLiteral("NewPanoramaWidget"));
    // The widget has no parent, so it would be a window of its own if shown; the popover action is
    // what presents it. The same holds for the management and properties panels below.
    m_newPanorama->hide();
    m_newAction = new PopoverWidgetAction(m_newPanorama, this);
    m_newAction->setObjectName(QStringLiteral("newPanoramaAction"));
    m_planView = new PanoramaPlanViewWidget(m_manager, m_transform, m_newAction);
    m_planView->setObjectName(QStringLiteral("PanoramaPlanViewWidget"));

    m_management = new PanoramaManagementWidget(m_panoramas);
    m_management->setObjectName(QStringLiteral("PanoramaManagementWidget"));
    m_management->hide();
    // The canvas is the context object, so the connection ends when the canvas is destroyed and
    // the lambda cannot reach it afterwards. The preview's modeChanged connection below is tied to
    // it in the same way.
    connect(m_management, &PanoramaManagementWidget::panoramaSelected, m_planView,
            [this](Archive::ObjectId id) { m_planView->showPanorama(qint32(id)); });
    // The management panel shares the canvas's tab model instead of having its own, so both work
    // on one list of open panoramas. That is why the canvas has to exist before this call.
    m_management->setTabBarModel(m_planView->tabModel());
    m_manageAction = new PopoverWidgetAction(m_management, this);
    m_manageAction->setObjectName(QStringLiteral("managePanoramasAction"));
    connect(windowShortcut(ManageShortcut, this), &QShortcut::activated, this, [this] {
        // The main window may have deleted the tool bar, which sets the QPointer to null; the
        // popover then has nowhere to open and the key is ignored. The properties shortcut below
        // follows the same rule.
        if (m_toolBar)
            m_manageAction->showPopoverIn(m_toolBar);
    });

    m_propertiesPanel = new PanoramaPropertiesWidget;
    m_propertiesPanel->setObjectName(QStringLiteral("PanoramaPropertiesWidget"));
    m_propertiesPanel->hide();
    m_propertiesAction = new PopoverWidgetAction(m_propertiesPanel, this);
    m_propertiesAction->setObjectName(QStringLiteral("panoramaPropertiesAction"));
    m_propertiesAction->setEnabled(false);
    connect(windowShortcut(PropertiesShortcut, this), &QShortcut::activated, this, [this] {
        if (m_toolBar)
            m_propertiesAction->showPopoverIn(m_toolBar);
    });

    m_title = new ActionGroupLabel(QString());
    m_title->setObjectName(QStringLiteral("panoramaTitle"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("PanoramaToolBar"));
    // The bar is a child of the page but in none of its layouts, so without this it would appear
    // on top of the page's contents until the main window takes it.
    m_toolBar->hide();
    m_toolBar->addWidget(m_title);
    m_toolBar->addAction(m_newAction);
    m_toolBar->addAction(m_deleteAction);
    m_toolBar->addAction(m_manageAction);
    m_toolBar->addAction(m_propertiesAction);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_transform->zoomInAction());
    m_toolBar->addAction(m_transform->zoomOutAction());
    m_toolBar->addAction(m_planView->zoomToFitAction());
    m_toolBar->addAction(m_transform->zoomActualAction());
    m_toolBar->addAction(m_zoomLevel);
    m_toolBar->addAction(m_planView->showMinimapAction());

    m_contents = new ProjectContentsWidget;
    m_contents->setObjectName(QStringLiteral("ProjectContentsWidget"));
    connect(m_contents, &ProjectContentsWidget::contentSelectionChanged, this, &PanoramaViewWidget::showTreeSelection);

    m_properties = new PanoramaItemPropertyModel(this);
    m_propertiesWidget = new PanoramaItemPropertiesWidget;
    m_propertiesWidget->setObjectName(QStringLiteral("PanoramaItemPropertiesWidget"));
    m_propertiesWidget->setModel(m_properties);
    m_emptySelection = new QLabel;
    m_emptySelection->setObjectName(QStringLiteral("noItemSelectedLabel"));
    m_emptySelection->setWordWrap(true);
    m_emptySelection->setAlignment(Qt::AlignCenter);
    QPalette muted = m_emptySelection->palette();
    muted.setBrush(QPalette::WindowText, muted.color(QPalette::Mid));
    m_emptySelection->setPalette(muted);
    m_itemStack = new QStackedWidget(this);
    m_itemStack->setObjectName(QStringLiteral("itemStack"));
    // The order of these two calls fixes the page numbers: 0 is the label for an empty selection
    // and 1 is the property editor. showCanvasSelection and projectClosed use the bare numbers, so
    // a page inserted before them would break both.
    m_itemStack->addWidget(m_emptySelection);
    m_itemStack->addWidget(m_propertiesWidget);

    m_mediaLibrary = new MediaLibraryWidget(std::make_unique<VeskMediaLibrary::ObjectFolderStrategy>());
    m_mediaLibrary->setObjectName(QStringLiteral("MediaLibraryWidget"));
    m_mediaLibrary->setMinimumWidth(300);
    connect(m_mediaLibrary, &MediaLibraryWidget::dragStarted, this, &PanoramaViewWidget::startMediaDrag);

    m_preview = new PanoramaPreviewRuvudeva(m_planView->previewRenderer());
    m_preview->setObjectName(QStringLiteral("PanoramaPreviewRuvudeva"));
    connect(m_preview, &PanoramaPreviewRuvudeva::modeChanged, m_planView,
            [this](PanoramaPreviewMode::Mode mode) { m_planView->setPreviewMode(int(mode)); });
    // A double-click reaches the preview as the clip's object id, read from the row through the
    // role above; an invalid index is dropped because it has no id to give.
    connect(m_mediaLibrary, &MediaLibraryWidget::mediaDoubleClick, m_preview, [this](const QModelIndex &index) {
        if (index.isValid())
            m_preview->selectClip(index.data(MediaObjectIdRole).toUInt());
    });

    if (QLayout *layout = m_propertiesWidget->layout()) {
        const QStyle *style = QApplication::style();
        layout->setContentsMargins(0, 0, style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing),
                                   style->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    }

    // createTabPage fills m_titles[0] through its last argument, and the loop makes titles 1 to 3.
    // All four must exist before retranslate runs, since it writes to each without a null test.
    QWidget *leftPage = OrvikTabBar::createTabPage(m_contents, QString(), nullptr, &m_titles[0]);
    leftPage->layout()->setSpacing(0);
    for (int i = 1; i < 4; ++i)
        m_titles[i] = new OrvikTabTitle;

    auto *rightColumn = new QWidget;
    auto *column = new QVBoxLayout(rightColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_titles[1], 0);
    column->addWidget(m_itemStack, 0);
    column->addWidget(m_titles[2], 0);
    column->addWidget(m_preview, 0);
    column->addWidget(m_titles[3], 0);
    // The only stretch factor above 0 in the column, so the media library takes the spare height
    // while the panels above it keep the height they ask for.
    column->addWidget(m_mediaLibrary, 1);
    // The column's panels together are taller than a small screen's window: they scroll there
    // instead of holding every main window that shows this page at their height.
    auto *rightScroll = new QScrollArea;
    rightScroll->setObjectName(QStringLiteral("rightColumn"));
    rightScroll->setFrameShape(QFrame::NoFrame);
    // Only a holder: Tab goes to its panels' controls, and it scrolls to the one Tab reaches.
    rightScroll->setFocusPolicy(Qt::NoFocus);
    rightScroll->setWidgetResizable(true);
    rightScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rightScroll->setWidget(rightColumn);
    // With the horizontal scroll bar switched off, a column narrower than its contents would be
    // cut off. The width of a vertical bar is added because that bar takes its space from the
    // contents: a column needing 320 pixels and a 16 pixel bar give a minimum of 336. It is
    // computed once, so the panels have to be in the column by now.
    rightScroll->setMinimumWidth(rightColumn->minimumSizeHint().width()
                                 + rightScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));

    m_rightSplitter = new QSplitter(Qt::Horizontal);
    m_rightSplitter->setObjectName(QStringLiteral("rightSplitter"));
    m_rightSplitter->setChildrenCollapsible(true);
    m_rightSplitter->addWidget(m_planView);
    m_rightSplitter->addWidget(rightScroll);
    // Only the canvas has a stretch factor here, so widening the window widens the canvas and
    // leaves the right column as it was.
    m_rightSplitter->setStretchFactor(0, 1);
    SplitterGeometryManager *splitters = SplitterGeometryManager::instance();
    splitters->registerSplitter(m_rightSplitter, 0, QStringLiteral("Panorama/RightSplitterWidth"), 100);
    m_leftSplitter = new QSplitter(Qt::Horizontal);
    m_leftSplitter->setObjectName(QStringLiteral("leftSplitter"));
    m_leftSplitter->setChildrenCollapsible(false);
    m_leftSplitter->addWidget(leftPage);
    m_leftSplitter->addWidget(m_rightSplitter);
    m_leftSplitter->setStretchFactor(0, 0);
    m_leftSplitter->setStretchFactor(1, 2);
    splitters->registerSplitter(m_leftSplitter, 1, QStringLiteral("Panorama/LeftSplitterWidth"), 100);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_leftSplitter, 1);

    // A second page overwrites these, so the static getters follow the page made last. As
    // QPointers they become null by themselves when their action is deleted, and the destructor
    // need not reset them.
    s_newPanoramaAction = m_newAction;
    s_deletePanoramaAction = m_deleteAction;
    s_managePanoramasAction = m_manageAction;
    s_panoramaPropertiesAction = m_propertiesAction;
    // Without a location only "New Panorama" acts; a popover action starts enabled otherwise.
    updateActions();
    // Comes last because it uses the actions, the four titles, the empty-selection label and the
    // canvas, all of which are created above.
    retranslate();
}

PanoramaViewWidget::~PanoramaViewWidget()
{
    // The clip stops and its thread is joined before the canvases it paints on go.
    m_preview->clear();
    m_planView->clear();
    m_manager->clear();
    // The main window may have taken the bar and deleted it already; the popover contents have
    // no parent while they are not shown.
    delete m_toolBar.data();
    // These go while the page's own children still exist, among them m_panoramas and the canvas
    // with its tab model, which the management panel was given. A widget deleted here also leaves
    // its parent's child list, so Qt does not delete it a second time.
    delete m_newPanorama;
    delete m_management;
    delete m_propertiesPanel;
}

PopoverWidgetAction *PanoramaViewWidget::newPanoramaAction()
{
    return s_newPanoramaAction;
}

QAction *PanoramaViewWidget::deletePanoramaAction()
{
    return s_deletePanoramaAction;
}

PopoverWidgetAction *PanoramaViewWidget::managePanoramasAction()
{
    return s_managePanoramasAction;
}

PopoverWidgetAction *PanoramaViewWidget::panoramaPropertiesAction()
{
    return s_panoramaPropertiesAction;
}

QAction *PanoramaViewWidget::snapToContentAction()
{
    // Unlike the four actions above, this one comes from the shared editor actions and may be
    // null; retranslate and setAccessLevel test for that before using it.
    return panoramaEditorActions().snapToContent;
}

// Only pushes the command; the page itself changes later, when the hooks report the new state. The
// test on the id also protects the conversion: -1 as quint32 would become 4294967295.
void PanoramaViewWidget::deletePanorama()
{
    // Triggered while disabled (from code, or an action list that outlived the level change).
    if (m_currentPanorama >= 0 && !m_readOnly)
        UndoController::instance()->pushIfExecutable(new DeletePanoramasCommand(quint32(m_currentPanorama)));
}

// The shortcut has no action to disable: a read-only user's Ctrl+D is ignored here.
void PanoramaViewWidget::duplicatePanorama()
{
    if (m_currentPanorama >= 0 && !m_readOnly)
        UndoController::instance()->pushIfExecutable(new DuplicatePanoramaCommand(m_currentPanorama));
}

// The library hands its drags to the page, which runs them only for users who may edit.
void PanoramaViewWidget::startMediaDrag(QWidget *source, QMimeData *data)
{
    // The signal hands over the mime data, so a refused drag has to delete it here or it would
    // leak.
    if (m_readOnly)
        delete data;
    else
        VeskMediaLibrary::startDrag(source, data);
}

// Called from restoreView with the stored current tab, so a tab switch arrives here only after it
// has been stored; -1 means no panorama.
void PanoramaViewWidget::setCurrentPanorama(qint32 panoramaId)
{
    // A change of access level alone leaves the id as it is and returns here, which is why
    // updateActions sets the delete and properties actions again itself.
    if (panoramaId == m_currentPanorama)
        return;
    m_currentPanorama = panoramaId;
    const bool editable = panoramaId != -1 && !m_readOnly;
    m_deleteAction->setEnabled(editable);
    m_propertiesAction->setEnabled(editable);
    m_propertiesPanel->setSelection(panoramaSelection(panoramaId));
}

void PanoramaViewWidget::updateActions()
{
    // The pointer object stays in this scope for the whole call, because the overload below
    // receives only a raw pointer into it.
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = storedViewState();
    updateActions(state.isValid() ? state.get() : nullptr);
}

// Takes the state as an argument so that onUiStateChange can pass the version carried by its
// notification, while other callers use the stored one. A null state counts as having no tabs.
void PanoramaViewWidget::updateActions(const Vesk::PanoramaViewState *state)
{
    // The view first: a zoom it applies would enable the zoom actions again.
    restoreView(state);
    const bool hasTabs = state && !state->tabs().isEmpty();
    // The one action here that does not depend on tabs, since it is how the first panorama is
    // made.
    m_newAction->setEnabled(!m_readOnly);
    m_deleteAction->setEnabled(hasTabs && !m_readOnly);
    m_manageAction->setEnabled(hasTabs && !m_readOnly);
    m_propertiesAction->setEnabled(hasTabs && !m_readOnly);
    // With tabs the controller's limits hold, as the controller itself sets them on every zoom.
    m_transform->zoomInAction()->setEnabled(hasTabs && m_transform->zoomLevel() < m_transform->maximumZoom());
    // With the range of 1 to 1600 set in the constructor, 1600 % leaves only zooming out enabled,
    // 1 % leaves only zooming in, and 100 % leaves both.
    m_transform->zoomOutAction()->setEnabled(hasTabs && m_transform->zoomLevel() > m_transform->minimumZoom());
}

// A panorama never zoomed or scrolled shows at 100 % centred on the origin.
void PanoramaViewWidget::restoreView(const Vesk::PanoramaViewState *state)
{
    // A null state leaves the current panorama unchanged, so projectClosed has to reset it itself.
    // While a zoom or centre is being stored, its own notification ends here; otherwise a centre
    // the user has moved but which is not stored yet would be set back to the saved one.
    if (!state || m_storingView)
        return;
    // The rollback puts back the previous value rather than false, so a caller that already holds
    // the flag, as projectClosed does, still holds it after this method returns.
    const QScopedValueRollback<bool> restoring(m_restoringView, true);
    PlanTransformData view;
    if (!state->findView(state->currentTab(), view))
        view = PlanTransformData();
    m_transform->setCenter(view.position);
    // Keeps a stored zoom of 0 or less from reaching the unsigned parameter: 0 becomes 1, and -5
    // becomes 1 instead of 4294967291.
    m_transform->setZoomLevel(uint(qMax(1, view.zoom)));
    // Until this line m_currentPanorama still names the previous panorama. The signals from the
    // two calls above would store the new view under that old id if the restoring flag did not
    // make storeZoom and storeCentre return.
    setCurrentPanorama(state->currentTab());
}

void PanoramaViewWidget::storeZoom(uint percent)
{
    // Drops zooms that restoreView or a hook caused, and zooms made with no panorama to store them
    // for. storeCentre applies the same test.
    if (m_restoringView || m_currentPanorama < 0)
        return;
    // The flag covers the notification that the edit below sends back through onUiStateChange, and
    // it is released on every way out of the method.
    const QScopedValueRollback<bool> storing(m_storingView, true);
    TabStateEdits::setPlanViewZoom(Vesk::FixedObject::PanoramaViewState, quint32(m_currentPanorama), qint32(percent));
}

void PanoramaViewWidget::storeCentre(const QPointF &centre)
{
    if (m_restoringView || m_currentPanorama < 0)
        return;
    const QScopedValueRollback<bool> storing(m_storingView, true);
    TabStateEdits::setPlanViewCentre(Vesk::FixedObject::PanoramaViewState, quint32(m_currentPanorama), centre);
}

void PanoramaViewWidget::showCanvasSelection(Archive::ObjectId panoramaId, const bitvector &itemIds)
{
    // The property editor shows only for a selection on the current panorama: with panorama 3
    // current, items 1 and 4 of panorama 3 show it, while an empty selection or items of panorama
    // 5 show the label. The test for 0 or more is needed because an id that converts to -1 would
    // otherwise equal the value for no current panorama.
    const bool shown = qint32(panoramaId) == m_currentPanorama && m_currentPanorama >= 0 && itemIds.any();
    m_itemStack->setCurrentIndex(shown ? 1 : 0);
    // When the selection began in the tree, showTreeSelection has set the flag and the tree is
    // left alone; a selection made on the canvas is passed on to it.
    if (!m_treeSelecting)
        m_contents->selectContent(panoramaId, itemIds);
    m_properties->setSelection(qint32(panoramaId), itemIds);
}

void PanoramaViewWidget::showTreeSelection(Archive::ObjectId panoramaId, const bitvector &instanceIds)
{
    // A panorama that has no scene is skipped here, but its selection still reaches the property
    // model below, which then does not depend on a report from the canvas.
    if (PanoramaPlanScene *scene = qint32(panoramaId) >= 0 ? m_manager->sceneFor(qint32(panoramaId)) : nullptr) {
        const QScopedValueRollback<bool> selecting(m_treeSelecting, true);
        scene->setSelection(instanceIds);
    }
    m_properties->setSelection(qint32(panoramaId), instanceIds);
}

// Runs from the constructor and after each change of access level too, because the title text
// depends on m_readOnly as well as on the language.
void PanoramaViewWidget::retranslate()
{
    m_emptySelection->setText(tr("No item selected"));
    // The label lives in the tool bar and is gone once the main window has deleted that bar.
    if (m_title)
        m_title->setText(m_readOnly ? tr("Panorama - Read Only") : tr("Panorama"));
    m_newAction->setText(tr("New Panorama"));
    m_newAction->setIconText(tr("New..."));
    m_deleteAction->setText(tr("Delete Panorama"));
    m_deleteAction->setIconText(tr("Delete"));
    m_manageAction->setText(tr("Manage Panoramas..."));
    m_manageAction->setIconText(tr("Manage..."));
    // With its own tool tip cleared, QAction falls back to its text, so no wording from the
    // previous language remains when the shortcut tool tip is set next.
    m_manageAction->setToolTip(QString());
    setActionToolTip(m_manageAction, ManageShortcut, QString());
    m_propertiesAction->setText(tr("Panorama Properties..."));
    m_propertiesAction->setIconText(tr("Properties..."));
    setActionToolTip(m_propertiesAction, PropertiesShortcut, tr("Edit the properties of the current panorama"));
    // The order must match m_titles: index 0 is the left dock's title, and 1 to 3 run down the
    // right column.
    const QString titles[4] = {tr("Project Contents"), tr("Item Properties"), tr("Preview Media"), tr("Media Library")};
    for (int i = 0; i < 4; ++i)
        m_titles[i]->setText(titles[i]);
    if (QAction *snap = snapToContentAction())
        snap->setText(tr("Snap To Content"));
    // The constructor gets here with or without an open location, so these two are refreshed only
    // when there is a database behind them.
    if (showDatabaseOpen()) {
        m_panoramas->retranslate();
        m_propertiesPanel->setPanorama(m_currentPanorama);
    }
    m_planView->retranslate();
}

// Returns the same object as panoramaPlanView(), seen through its base class.
PlanView *PanoramaViewWidget::planView() const
{
    return m_planView->planView();
}

PanoramaPlanView *PanoramaViewWidget::panoramaPlanView() const
{
    return m_planView->planView();
}

PanoramaTabBarModel *PanoramaViewWidget::tabBarModel() const
{
    return m_planView->tabModel();
}

OrvikTabBar *PanoramaViewWidget::tabBar() const
{
    return m_planView->tabBar();
}

QToolBar *PanoramaViewWidget::toolBar() const
{
    return m_toolBar;
}

void PanoramaViewWidget::projectOpened()
{
    m_hooks.record("projectOpened");
    {
        // Filling the parts can move the zoom or centre, and without the flag those movements
        // would be stored as if the user had made them. The inner scope ends the flag before
        // updateActions, whose restoreView sets it for itself.
        const QScopedValueRollback<bool> restoring(m_restoringView, true);
        m_manager->initialise();
        m_planView->reloadFromViewState();
        m_panoramas->reload();
        m_contents->projectOpened();
        m_propertiesPanel->reloadFromViewState();
    }
    // The first location's registration stays; each location starts at the library's root.
    if (showDatabaseOpen()) {
        m_mediaLibrary->addMediaType(0, std::make_unique<VeskMediaLibrary::MediaClipType>());
        m_mediaLibrary->selectFirstMediaType();
        m_mediaLibrary->navigateToRoot();
    }
    // Runs after the reloads so that the zoom and centre saved for the current tab are the last
    // ones applied.
    updateActions();
}

void PanoramaViewWidget::projectClosed()
{
    m_hooks.record("projectClosed");
    // Held to the end of the method: m_currentPanorama stays valid until near the end, so a view
    // change caused by clearing the canvases would otherwise be stored for that panorama.
    const QScopedValueRollback<bool> restoring(m_restoringView, true);
    // The clip stops and its thread is joined before the canvases it paints on go.
    m_preview->clear();
    m_manager->clear();
    m_planView->clear();
    m_panoramas->clearRows();
    m_contents->projectClosed();
    m_properties->clear();
    m_management->clearSelectedIds();
    m_itemStack->setCurrentIndex(0);
    // Done by hand because restoreView ignores a null state and would leave the closed location's
    // panorama current.
    if (m_currentPanorama != -1) {
        m_currentPanorama = -1;
        m_deleteAction->setEnabled(false);
        m_propertiesAction->setEnabled(false);
        m_propertiesPanel->setSelection(panoramaSelection(-1));
    }
    // Without a location nothing is left to manage either.
    updateActions();
}

void PanoramaViewWidget::setAccessLevel(int level)
{
    m_hooks.record("setAccessLevel", QString::number(level));
    // Schedule and override users see panoramas without editing them; administrators and the
    // user of a location without users edit them.
    m_readOnly = level == Vesk::User::Schedule || level == Vesk::User::Override;
    m_contents->setReadOnly(m_readOnly);
    m_planView->setReadOnly(m_readOnly);
    m_manager->setReadOnly(m_readOnly);
    // The manager leaves the snapping toggles while it holds no canvas, as before a location opens.
    const PanoramaEditorActions &actions = panoramaEditorActions();
    for (QAction *snap : {actions.snapToContent, actions.snapToGrid})
        if (snap)
            snap->setEnabled(!m_readOnly);
    // Override users browse the media library without changing it.
    const bool browseOnly = level == Vesk::User::Override;
    // Follows browseOnly and not m_readOnly, so a Schedule user gets a read-only page with a
    // library that is not read-only, while an Override user has both restricted.
    m_mediaLibrary->setBrowseOnly(browseOnly);
    m_mediaLibrary->setReadOnly(browseOnly);
    // The item editor would move content a read-only user may not move.
    m_propertiesWidget->setEnabled(!m_readOnly);
    // The parts above have the new level by now; this call brings the page's own actions in line
    // with it, and retranslate then switches the title to or from its read-only wording.
    updateActions();
    retranslate();
}

void PanoramaViewWidget::onObjectCreated(ObjectCreatedEvent *event)
{
    m_hooks.record("onObjectCreated", event ? HookRecorder::describe(*event) : QString());
    // A null event is recorded but goes no further. Of the created objects only clips and folders
    // are passed on, the two kinds the library is told about here.
    if (event && (event->arrayId() == Vesk::ShowArray::MediaClip || event->arrayId() == Vesk::ShowArray::ObjectFolder))
        m_mediaLibrary->handleObjectCreatedEvent(*event);
}

void PanoramaViewWidget::onProjectsArrayChange(const TypedArrayChange<Vesk::Project> &change)
{
    m_hooks.record("onProjectsArrayChange", HookRecorder::describeTyped(change));
    m_contents->onProjectsArrayChange(change);
}

void PanoramaViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    m_hooks.record("onPanoramaArrayChange", HookRecorder::describeTyped(change));
    m_planView->onPanoramaArrayChange(change);
    m_propertiesPanel->onPanoramaArrayChange(change);
    m_panoramas->panoramasChanged(change);
    m_manager->onPanoramaArrayChange(change);
    m_contents->onPanoramaArrayChange();
    // Reads the stored view state again, because the change describes panoramas while the actions
    // depend on the open tabs.
    updateActions();
}

// Does not call updateActions: what a panorama contains affects neither the tabs nor the access
// level, and the actions depend on nothing else but the zoom.
void PanoramaViewWidget::onPanoramaContentsArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_hooks.record("onPanoramaContentsArrayChange", HookRecorder::describeTyped(change));
    m_contents->onPanoramaContentsArrayChange(change);
    m_manager->onContentArrayChange(change);
    m_properties->contentChanged(change);
    m_planView->onPanoramaContentsArrayChange(change);
}

void PanoramaViewWidget::onMediaClipArrayChange(const TypedArrayChange<MediaClip> &change)
{
    m_hooks.record("onMediaClipArrayChange", HookRecorder::describeTyped(change));
    // Of the page's parts only the preview is told about changed clips; the media library hears of
    // new clips through onObjectCreated and of folders through the hook below.
    m_preview->onMediaClipArrayChange(change);
}

void PanoramaViewWidget::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    m_hooks.record("onObjectFolderArrayChange", HookRecorder::describe(change));
    m_mediaLibrary->onObjectFolderArrayChange(change);
}

void PanoramaViewWidget::onUiStateChange(const Archive::ObjectChangeSignal &change)
{
    m_hooks.record("onUiStateChange", HookRecorder::describe(change));
    // Other user interface state objects can arrive here too; they are recorded and then ignored,
    // so only the panorama view state moves the page.
    if (change.arrayId != qint32(Vesk::ShowArray::UserInterfaceState)
        || change.objectId != qint32(Vesk::FixedObject::PanoramaViewState))
        return;
    // Works on the version inside the notification instead of reading the database again. An
    // invalid pointer becomes null below, which updateActions takes as having no tabs.
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
    const Vesk::PanoramaViewState *stored = state.isValid() ? state.get() : nullptr;
    // Closing the last tab or opening the first one changes what may be done, as well as the view.
    updateActions(stored);
    {
        // Showing another scene is not the user's zooming or scrolling.
        const QScopedValueRollback<bool> restoring(m_restoringView, true);
        // updateActions has already made the new tab current, so a selection the manager reports
        // while it changes scenes is compared with the right panorama in showCanvasSelection.
        m_manager->onViewStateChange(stored);
        m_planView->onUiStateChange(change);
    }
    m_contents->onUiStateChange(stored);
    m_properties->viewStateChanged(change);
}
