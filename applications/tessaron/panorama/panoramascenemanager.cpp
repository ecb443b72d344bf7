/*
 * Keeps a map from panorama id to scene, with -1 standing for no current panorama. initialise()
 * fills it from the stored panoramas and takes the current one from the view state; sceneFor()
 * adds a scene later for an id the map lacks. Stored changes are handed only to scenes already in
 * the map. The selection signal is wired to one scene at a time, so each switch disconnects under
 * the old id and connects under the new one.
 */
#include "panorama/panoramascenemanager.h"

#include "model/panorama.h"
#include "model/panoramaviewstate.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/showdatabaseopen.h"

#include "archive/archive.h"
#include "archive/objectaccess.h"

#include <QAction>

PanoramaSceneManager::PanoramaSceneManager(QObject *parent) : QObject(parent) {}

PanoramaSceneManager::~PanoramaSceneManager()
{
    // clear() ran when the location closed; what is left goes with the manager all the same.
    for (const auto &entry : m_scenes)
        delete entry.second;
}

void PanoramaSceneManager::initialise()
{
    // However often locations open, each action reaches the manager once.
    const PanoramaEditorActions &actions = panoramaEditorActions();
    if (actions.cropToContents)
        connect(actions.cropToContents, &QAction::triggered, this, &PanoramaSceneManager::resizePanoramaToContent,
                Qt::UniqueConnection);
    if (actions.snapToGrid)
        connect(actions.snapToGrid, &QAction::toggled, this, &PanoramaSceneManager::setSnapToGrid,
                Qt::UniqueConnection);
    // The actions are connected before this return, so they reach the manager even when no
    // database is open.
    if (!showDatabaseOpen())
        return;
    Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::Panorama, 0);
    while (it.next()) {
        const qint32 id = qint32(it.current()->objectId());
        // A scene that sceneFor() made earlier is kept; replacing the entry would leak it.
        if (m_scenes.count(id))
            continue;
        PanoramaPlanScene *scene = createScene(id);
        m_scenes[id] = scene;
        scene->clearSelection();
    }
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state =
        Archive::findObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    m_currentPanoramaId = state.isValid() ? state->currentTab() : -1;
    connectCurrent(true);
    // sceneFor(-1) would create a scene and store it under -1, hence the test before the call.
    Q_EMIT currentSceneChanged(m_currentPanoramaId == -1 ? nullptr : sceneFor(m_currentPanoramaId));
}

void PanoramaSceneManager::clear()
{
    // Must run while the map is still filled: it looks the scene up through sceneFor(), which
    // would make a new one once the map is empty.
    connectCurrent(false);
    for (const auto &entry : m_scenes) {
        entry.second->prepareForDeletion();
        delete entry.second;
    }
    m_scenes.clear();
    // With the id back at -1, the two action slots return early instead of having sceneFor() make
    // a scene for a closed location.
    m_currentPanoramaId = -1;
    Q_EMIT currentSceneChanged(nullptr);
}

PanoramaPlanScene *PanoramaSceneManager::createScene(qint32 panoramaId)
{
    // Made without a parent, so the caller has to store it in m_scenes, from which clear() and the
    // destructor delete it.
    auto *scene = new PanoramaPlanScene;
    // A scene made later for a user who may not edit is as read-only as the others.
    scene->setReadOnly(m_readOnly);
    scene->setRubberBandSelection(!m_readOnly);
    if (const QAction *grid = panoramaEditorActions().snapToGrid)
        scene->setSnapToGrid(grid->isChecked());
    if (showDatabaseOpen()) {
        const Archive::ObjectPtr<Vesk::Panorama> panorama =
            Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(panoramaId), 0);
        // With no stored panorama under the id, the scene is still returned, but unconfigured.
        if (panorama.isValid())
            scene->configure(*panorama);
    }
    return scene;
}

PanoramaPlanScene *PanoramaSceneManager::sceneFor(qint32 panoramaId)
{
    const auto it = m_scenes.find(panoramaId);
    if (it != m_scenes.end())
        return it->second;
    PanoramaPlanScene *scene = createScene(panoramaId);
    m_scenes[panoramaId] = scene;
    return scene;
}

// Works on whatever m_currentPanoramaId holds at the time of the call, and makes that scene if the
// map lacks it.
void PanoramaSceneManager::connectCurrent(bool on)
{
    if (m_currentPanoramaId == -1)
        return;
    PanoramaPlanScene *scene = sceneFor(m_currentPanoramaId);
    if (on)
        connect(scene, &PanoramaPlanScene::sceneSelectionChanged, this, &PanoramaSceneManager::contentSelectionChanged,
                Qt::UniqueConnection);
    else
        disconnect(scene, &PanoramaPlanScene::sceneSelectionChanged, this,
                   &PanoramaSceneManager::contentSelectionChanged);
}

void PanoramaSceneManager::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    const PanoramaEditorActions &actions = panoramaEditorActions();
    for (const auto &entry : m_scenes) {
        entry.second->setReadOnly(readOnly);
        entry.second->setRubberBandSelection(!readOnly);
        if (actions.snapToContent)
            actions.snapToContent->setEnabled(!readOnly);
        if (actions.snapToGrid)
            actions.snapToGrid->setEnabled(!readOnly);
    }
}

void PanoramaSceneManager::onViewStateChange(const Vesk::PanoramaViewState *state)
{
    // The old scene loses its selection while it is still connected, so a selection change this
    // raises is still passed on.
    if (m_currentPanoramaId != -1 && state) {
        PanoramaPlanScene *old = sceneFor(m_currentPanoramaId);
        if (state->currentTab() != old->panoramaId())
            old->clearSelection();
    }
    if (!state)
        return;
    const qint32 next = state->currentTab();
    if (next == m_currentPanoramaId)
        return;
    // For a switch from 3 to 5, scene 3 is disconnected while the id is still 3; then the id
    // becomes 5, scene 5 is connected and announced. Setting the id first would leave scene 3
    // connected.
    connectCurrent(false);
    m_currentPanoramaId = next;
    connectCurrent(true);
    Q_EMIT currentSceneChanged(next == -1 ? nullptr : sceneFor(next));
}

void PanoramaSceneManager::onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change)
{
    // A panorama put back under its id (undo of a delete) is shown again by its emptied scene.
    for (const auto &panorama : change.added) {
        const auto it = m_scenes.find(qint32(panorama->objectId()));
        // An id without a scene needs nothing here, as createScene() reads the stored panorama
        // when the scene is first asked for.
        if (it != m_scenes.end() && it->second->panoramaId() == -1)
            it->second->configure(*panorama);
    }
    for (const auto &panorama : change.removed) {
        const auto it = m_scenes.find(qint32(panorama->objectId()));
        // The scene is emptied but stays in the map, so pointers to it remain valid and the same
        // scene can serve the id again.
        if (it != m_scenes.end())
            it->second->resetForRemovedPanorama();
    }
    for (const auto &pair : change.changed) {
        const auto it = m_scenes.find(qint32(pair.second->objectId()));
        if (it == m_scenes.end())
            continue;
        it->second->updatePanoramaProperties(*pair.first, *pair.second);
    }
}

void PanoramaSceneManager::onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    // Every scene gets the whole change, not just the current one; nothing is filtered by panorama
    // here.
    for (const auto &entry : m_scenes)
        entry.second->onContentArrayChange(change);
}

void PanoramaSceneManager::resizePanoramaToContent()
{
    if (m_currentPanoramaId == -1)
        return;
    sceneFor(m_currentPanoramaId)->resizeToContent();
}

void PanoramaSceneManager::setSnapToGrid(bool on)
{
    if (m_currentPanoramaId == -1)
        return;
    sceneFor(m_currentPanoramaId)->setSnapToGrid(on);
}
