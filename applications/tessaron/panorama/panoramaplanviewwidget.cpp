#include "panorama/panoramaplanviewwidget.h"

#include "gui_kit/orviktabbar.h"
#include "gui_kit/plantransformcontroller.h"
#include "gui_kit/screenscaling.h"
#include "model/panorama.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaplanview.h"
#include "panorama/panoramascenemanager.h"
#include "panorama/panoramatabbarmodel.h"
#include "panorama/showdatabaseopen.h"

#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <QHBoxLayout>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The scene rectangle reaches this far past the panorama, so its edges can be grabbed.
constexpr double SceneMargin = 10;

Archive::ObjectPtr<Vesk::PanoramaViewState> storedViewState()
{
    if (!showDatabaseOpen())
        return {};
    return Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
}

} // namespace

PanoramaPlanViewWidget::PanoramaPlanViewWidget(PanoramaSceneManager *sceneManager,
                                               PlanTransformController *transformController,
                                               QAction *newPanoramaAction, QWidget *parent)
    : QWidget(parent)
    , m_emptyPage(new QWidget)
    , m_tabBar(new OrvikTabBar)
    , m_tabModel(new PanoramaTabBarModel(this))
    , m_view(new PanoramaPlanView)
    , m_sceneManager(sceneManager)
    , m_transformController(transformController)
{
    m_tabBar->setObjectName(QStringLiteral("PanoramaTabBar"));
    m_tabBar->setModel(m_tabModel);
    // The bar stops at its ends rather than wrapping round.
    auto *next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), m_tabBar);
    next->setContext(Qt::WindowShortcut);
    connect(next, &QShortcut::activated, m_tabBar, &OrvikTabBar::nextTab);
    auto *previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), m_tabBar);
    previous->setContext(Qt::WindowShortcut);
    connect(previous, &QShortcut::activated, m_tabBar, &OrvikTabBar::previousTab);

    m_view->setObjectName(QStringLiteral("Panorama"));
    m_view->hide();
    m_view->setSceneMargin(1, SceneMargin);
    m_view->setTransformController(transformController);
    m_view->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    // Content is dropped in from the project contents; the items show where the pointer is.
    m_view->setAcceptDrops(true);
    m_view->viewport()->setMouseTracking(true);
    // Until a clip plays, the items are drawn with their bodies.
    m_view->setPreviewMode(PanoramaPreviewMode::Off);
    m_view->renderer()->setSize(QSize(1920, 1080));

    m_emptyPage->setObjectName(QStringLiteral("NoPanoramaPage"));
    auto *newButton = new QToolButton;
    newButton->setObjectName(QStringLiteral("newPanoramaButton"));
    newButton->setAutoRaise(true);
    if (newPanoramaAction)
        newButton->setDefaultAction(newPanoramaAction);
    auto *emptyLayout = new QHBoxLayout(m_emptyPage);
    emptyLayout->addStretch();
    emptyLayout->addWidget(newButton);
    emptyLayout->addStretch();

    auto *spacer = new QWidget;
    spacer->setMinimumHeight(int(dpiScaled(4)));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_tabBar, 0);
    layout->addWidget(spacer, 0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_emptyPage, 1);
    retranslate();
}

// The scenes belong to the manager: the view lets go of the one it shows.
PanoramaPlanViewWidget::~PanoramaPlanViewWidget()
{
    m_view->setScene(nullptr);
}

void PanoramaPlanViewWidget::reloadFromViewState()
{
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = storedViewState();
    if (!state.isValid())
        return;
    const qint32 current = state->currentTab();
    // A panorama never zoomed or scrolled reads as 100 % at the origin.
    PlanTransformData view;
    if (current < 0 || !state->findView(current, view))
        view = PlanTransformData();
    if (m_transformController) {
        m_transformController->setCenter(view.position);
        m_transformController->setZoomLevel(uint(qMax(1, view.zoom)));
    }
    m_tabModel->setObjectTabs(state->tabs(), current);
    setCurrentPanorama(current);
}

void PanoramaPlanViewWidget::clear()
{
    if (m_currentPanorama != -1) {
        m_currentPanorama = -1;
        m_view->setPanorama(-1);
        showEmptyPage();
    }
    // The location keeps its tabs for the next time it opens.
    m_tabModel->removeAllObjectTabs(false);
}

void PanoramaPlanViewWidget::setReadOnly(bool readOnly)
{
    m_tabModel->closable = !readOnly;
    m_tabModel->movable = !readOnly;
    m_tabModel->renamable = !readOnly;
    // A close button widens a tab: bound again, the bar measures its tabs anew.
    m_tabBar->setModel(nullptr);
    m_tabBar->setModel(m_tabModel);
}

void PanoramaPlanViewWidget::showPanorama(qint32 panoramaId)
{
    if (panoramaId >= 0)
        m_tabModel->setCurrentObject(Archive::ObjectId(panoramaId));
}

void PanoramaPlanViewWidget::setCurrentPanorama(qint32 panoramaId)
{
    if (panoramaId == m_currentPanorama)
        return;
    if (panoramaId < 0) {
        m_currentPanorama = -1;
        m_view->setPanorama(-1);
        showEmptyPage();
        return;
    }
    // A tab whose panorama is gone leaves the canvas as it was; the manager would make it an
    // empty scene that a later undo of the removal could not fill.
    Archive::ObjectPtr<Vesk::Panorama> panorama;
    if (showDatabaseOpen())
        panorama = Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panoramaId), 0);
    PanoramaPlanScene *scene = panorama.isValid() && m_sceneManager ? m_sceneManager->sceneFor(panoramaId) : nullptr;
    if (!scene)
        return;
    m_currentPanorama = panoramaId;
    m_view->setPanorama(panoramaId);
    // A scene emptied when its panorama went is filled again, whichever notification comes first.
    if (scene->panoramaId() != panoramaId)
        scene->configure(*panorama);
    else
        scene->showPanorama(panoramaId);
    m_view->setScene(scene);
    m_view->show();
    m_emptyPage->hide();
}

void PanoramaPlanViewWidget::showEmptyPage()
{
    m_view->setScene(nullptr);
    m_view->hide();
    m_emptyPage->show();
}

void PanoramaPlanViewWidget::setPreviewMode(int mode)
{
    m_view->setPreviewMode(mode);
}

void PanoramaPlanViewWidget::retranslate()
{
    m_tabModel->placeholderText = tr("No panorama selected");
    m_tabModel->updateTabTexts();
    m_tabBar->update();
}

void PanoramaPlanViewWidget::onUiStateChange(const Archive::ObjectChangeSignal &change)
{
    if (change.arrayId != qint32(Vesk::ShowArray::UserInterfaceState)
        || change.objectId != qint32(Vesk::FixedObject::PanoramaViewState))
        return;
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state(change.newVersion);
    if (!state.isValid())
        return;
    mirrorTabs(*state);
    setCurrentPanorama(state->currentTab());
}

// Zoom and centre are stored in the same object: a pan must not rebuild the bar, which would end a
// rename and scroll the strip back to the current tab.
void PanoramaPlanViewWidget::mirrorTabs(const Vesk::PanoramaViewState &state)
{
    const QVector<qint32> &tabs = state.tabs();
    bool same = m_tabModel->count() == tabs.size();
    for (int i = 0; same && i < tabs.size(); ++i)
        same = m_tabModel->objectAt(i) == Archive::ObjectId(tabs.at(i));
    // As the model mirrors it: a current tab that is not open leaves the first one current.
    int current = tabs.indexOf(state.currentTab());
    if (current == -1 && !tabs.isEmpty())
        current = 0;
    if (!same || m_tabModel->currentIndex() != current)
        m_tabModel->setObjectTabs(tabs, state.currentTab());
}

void PanoramaPlanViewWidget::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    const auto retitle = [this](Archive::ObjectId id) {
        const int index = m_tabModel->indexOfObject(id);
        // The model's own text, not its rename, which would be an edit of the panorama.
        if (index != -1)
            m_tabModel->OrvikTabBarModel::setTabText(index, m_tabModel->objectTabText(id));
    };
    // A tab may name a panorama that comes back later (an undone removal).
    for (const auto &panorama : change.added)
        retitle(panorama->objectId());
    for (const auto &[before, after] : change.changed) {
        // An empty name shows as "Panorama" and the number.
        if (before->name() != after->name() || before->number() != after->number())
            retitle(after->objectId());
    }
    m_view->onPanoramaArrayChange(change);
}

void PanoramaPlanViewWidget::onPanoramaContentsArrayChange(
    const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    m_view->onContentArrayChange(change);
}

QAction *PanoramaPlanViewWidget::zoomToFitAction() const
{
    return m_view->zoomToFitAction();
}

QAction *PanoramaPlanViewWidget::showMinimapAction() const
{
    return m_view->showMinimapAction();
}

MediaWidgets::BasicPreviewRenderer *PanoramaPlanViewWidget::previewRenderer() const
{
    return m_view->renderer();
}
