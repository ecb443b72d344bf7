/*
 * Holds one set of editor actions for the whole process. create() can be called repeatedly, since
 * it fills only null members, and QPointer turns a member null when its action is deleted.
 */
#include "panorama/panoramaeditoractions.h"

#include <QAction>
#include <QCoreApplication>

namespace {

// The text is translated once, at creation, in the "PanoramaEditor" context.
QAction *makeAction(QObject *parent, const char *text, bool checkable)
{
    auto *action = new QAction(QCoreApplication::translate("PanoramaEditor", text), parent);
    action->setCheckable(checkable);
    return action;
}

} // namespace

void PanoramaEditorActions::create(QObject *parent)
{
    if (!snapToContent)
        snapToContent = makeAction(parent, "Snap To Content", true);
    if (!snapToGrid)
        snapToGrid = makeAction(parent, "Snap To Grid", true);
    if (!cropToContents) {
        cropToContents = makeAction(parent, "Crop Size to Contents", false);
        // Disabled only when newly made, so a repeated create() keeps the enabled state set since.
        cropToContents->setEnabled(false);
    }
    if (!removeFromPanorama)
        removeFromPanorama = makeAction(parent, "Remove from Panorama", false);
    if (!sendToFront)
        sendToFront = makeAction(parent, "Send to Front", false);
    if (!sendToBack)
        sendToBack = makeAction(parent, "Send to Back", false);
}

PanoramaEditorActions &panoramaEditorActions()
{
    static PanoramaEditorActions actions;
    return actions;
}
