/*
 * Presents the content items of a panorama plan to assistive technology as children of one canvas.
 * Children are addressed by index, which contentItem() turns into a scene item; text, state,
 * rectangle and actions all start from that lookup. Selection, by contrast, goes by the item's
 * instance id, and actions change it through the scene.
 */
#include "panorama/accessiblepanoramaplanview.h"

#include "model/displaynames.h"
#include "panorama/panoramaitem.h"
#include "panorama/panoramaplanscene.h"
#include "panorama/panoramaplanview.h"

#include <iterator>

AccessiblePanoramaPlanView::AccessiblePanoramaPlanView(PanoramaPlanView *view)
    : AccessibleItemContainer(view, QAccessible::Canvas)
{
}

QAccessibleInterface *AccessiblePanoramaPlanView::create(QObject *object)
{
    // Gives null for any object that is not a PanoramaPlanView.
    auto *widget = qobject_cast<PanoramaPlanView *>(object);
    return widget ? new AccessiblePanoramaPlanView(widget) : nullptr;
}

QString AccessiblePanoramaPlanView::kindName() const
{
    return tr("Panorama canvas");
}

PanoramaPlanView *AccessiblePanoramaPlanView::view() const
{
    // The cast holds because the constructor accepts nothing but a PanoramaPlanView.
    return static_cast<PanoramaPlanView *>(widget());
}

PanoramaPlanScene *AccessiblePanoramaPlanView::scene() const
{
    // Null when the view shows no scene or one of another type; itemCount() then reports 0 and
    // contentItem() finds nothing.
    return qobject_cast<PanoramaPlanScene *>(view()->planScene());
}

// In the order of the content ids, which stays while items move.
PanoramaItem *AccessiblePanoramaPlanView::contentItem(int index) const
{
    const PanoramaPlanScene *shown = scene();
    if (!shown || index < 0 || index >= int(shown->contentItems().size()))
        return nullptr;
    // With content ids 3, 7 and 12, index 1 is item 7. Adding or removing content shifts the
    // indexes behind it, so an index must not be kept across such a change.
    return std::next(shown->contentItems().begin(), index)->second;
}

int AccessiblePanoramaPlanView::itemCount() const
{
    return scene() ? int(scene()->contentItems().size()) : 0;
}

QString AccessiblePanoramaPlanView::itemText(int index, QAccessible::Text text) const
{
    const PanoramaItem *item = contentItem(index);
    if (!item)
        return QString();
    const QRect place = item->rect();
    switch (text) {
    case QAccessible::Name: {
        // Content whose project is not open has no name of its own.
        const QString name = Vesk::panoramaContentName(item->instanceId(), item->projectIndex());
        return name.isEmpty() ? tr("Content item %1").arg(item->instanceId()) : name;
    }
    case QAccessible::Description:
        // An item 1920 wide and 1080 high at x 0, y 200 reads "1920 × 1080 at 0, 200".
        return tr("%1 × %2 at %3, %4").arg(place.width()).arg(place.height()).arg(place.x()).arg(place.y());
    default:
        return QString();
    }
}

QAccessible::Role AccessiblePanoramaPlanView::itemRole(int) const
{
    return QAccessible::Graphic;
}

QAccessible::State AccessiblePanoramaPlanView::itemState(int index) const
{
    QAccessible::State state = AccessibleItemContainer::itemState(index);
    const PanoramaItem *item = contentItem(index);
    // A read-only scene offers no selecting, yet items already selected are still reported as
    // selected.
    state.selectable = !scene()->isReadOnly();
    state.multiSelectable = state.selectable;
    state.selected = item && scene()->selection().test(uint64_t(item->instanceId()));
    return state;
}

QRect AccessiblePanoramaPlanView::itemRect(int index) const
{
    const PanoramaItem *item = contentItem(index);
    if (!item || !item->isVisible())
        return QRect();
    // Mapping to the view yields a polygon, so its bounding rectangle is taken.
    const QRect inViewport = view()->mapFromScene(item->sceneBoundingRect()).boundingRect();
    const QRect shown = inViewport.intersected(view()->viewport()->rect());
    // Moves from viewport to widget coordinates. With the viewport at (1, 1), an item from x -50
    // with width 150 is clipped to x 0, width 100, then shifted to x 1. An item scrolled out of
    // sight gets an empty rectangle.
    return shown.isEmpty() ? QRect() : shown.translated(view()->viewport()->pos());
}

QStringList AccessiblePanoramaPlanView::itemActionNames(int) const
{
    if (scene()->isReadOnly() || !view()->isEnabled())
        return {};
    return {pressAction(), toggleAction()};
}

void AccessiblePanoramaPlanView::doItemAction(int index, const QString &action)
{
    const PanoramaItem *item = contentItem(index);
    // Checked again here, since the item may be gone or the scene read-only by the time an offered
    // action is carried out.
    if (!item || scene()->isReadOnly())
        return;
    const qint32 id = item->instanceId();
    // Press makes this the only selected item; toggle adds or removes it and leaves the others
    // alone. Any other action name does nothing.
    if (action == pressAction())
        scene()->selectItem(id, PanoramaPlanScene::Exclusive);
    else if (action == toggleAction())
        scene()->selectItem(id, scene()->selection().test(uint64_t(id)) ? PanoramaPlanScene::Remove
                                                                         : PanoramaPlanScene::Add);
}
