#pragma once

#include <QPointer>

class QAction;
class QObject;

// The panorama editor's shared actions: one object each, used by the canvas, its scene manager,
// the properties widget and the contents dock alike, so that a toggle or an enabled state set in
// one place shows in all. A member is null until the actions are made and again once they are
// deleted; users skip a null action. GUI thread only.
struct PanoramaEditorActions
{
    QPointer<QAction> snapToContent;
    QPointer<QAction> snapToGrid;
    QPointer<QAction> cropToContents;
    QPointer<QAction> removeFromPanorama;
    QPointer<QAction> sendToFront;
    QPointer<QAction> sendToBack;

    // Makes the actions that are missing, owned by parent; existing ones are kept.
    void create(QObject *parent);
};

PanoramaEditorActions &panoramaEditorActions();
