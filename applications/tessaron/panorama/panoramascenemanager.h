#pragma once

#include "model/typedarraychange.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QObject>

#include <map>

class PanoramaPlanScene;

namespace Vesk {
class Panorama;
class PanoramaContentInstance;
class PanoramaViewState;
} // namespace Vesk

// Owns the canvases of an open location's panoramas, one per panorama, made on demand. It passes
// them the stored changes of panoramas and content, follows the current panorama of the stored
// panorama view state and passes that panorama's selection on as contentSelectionChanged. It
// also runs the editor-wide "Crop Size to Contents" and "Snap To Grid" actions. initialise()
// when a location opens, clear() when it closes. GUI thread only.
class PanoramaSceneManager : public QObject
{
    Q_OBJECT

public:
    explicit PanoramaSceneManager(QObject *parent = nullptr);
    ~PanoramaSceneManager() override;

    void initialise();
    void clear();
    // The canvas of the panorama, made now when there is none yet.
    PanoramaPlanScene *sceneFor(qint32 panoramaId);
    void setReadOnly(bool readOnly);
    // The new state of the panorama view state object; null when it went.
    void onViewStateChange(const Vesk::PanoramaViewState *state);
    void onPanoramaArrayChange(const TypedArrayChange<Vesk::Panorama> &change);
    void onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change);

    qint32 currentPanoramaId() const { return m_currentPanoramaId; }
    const std::map<qint32, PanoramaPlanScene *> &scenes() const { return m_scenes; }

public Q_SLOTS:
    void resizePanoramaToContent();
    void setSnapToGrid(bool on);

Q_SIGNALS:
    void contentSelectionChanged(Archive::ObjectId panoramaId, const bitvector &itemIds);
    // The scene of the current panorama changed (null for none).
    void currentSceneChanged(PanoramaPlanScene *scene);

private:
    PanoramaPlanScene *createScene(qint32 panoramaId);
    void connectCurrent(bool connect);

    qint32 m_currentPanoramaId = -1;
    std::map<qint32, PanoramaPlanScene *> m_scenes;
    bool m_readOnly = false;
};
