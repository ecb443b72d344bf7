/*
 * Edits one panorama as a scene: its stored content instances are shown by the items in m_items,
 * and the selection is a bit set over instance ids. Gestures change item rectangles at once and
 * then push undo commands, while onContentArrayChange takes in stored changes by updating, adding
 * or deleting items. A press resizes when m_edgeFlags, set by the hover before it, names an edge,
 * and otherwise selects or moves. Dropped project content is shown by a preview item kept outside
 * m_items until the drop pushes a create command. The panorama id -1 means none, and rebuild then
 * deletes the items.
 */
#include "panorama/panoramaplanscene.h"

#include "commands/createpanoramacontentinstancecommand.h"
#include "commands/deletepanoramacontentinstancescommand.h"
#include "commands/moveandresizepanoramacontentcommand.h"
#include "commands/movepanoramacontentscommand.h"
#include "commands/panoramacontentoperations.h"
#include "commands/resizepanoramatocontentscommand.h"
#include "commands/undocontroller.h"
#include "gui_kit/graphicssceneenterevent.h"
#include "model/displaynames.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "panorama/panoramaeditoractions.h"
#include "panorama/panoramaitem.h"
#include "panorama/projectcontentdata.h"
#include "panorama/showdatabaseopen.h"

#include "archive/archive.h"
#include "archive/objectaccess.h"

#include <QAction>
#include <QCursor>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

Archive::ObjectPtr<Vesk::Panorama> storedPanorama(qint32 id)
{
    if (id == -1 || !showDatabaseOpen())
        return Archive::ObjectPtr<Vesk::Panorama>();
    return Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(id), 0);
}

Archive::ObjectPtr<Vesk::PanoramaContentInstance> storedInstance(qint32 id)
{
    if (id < 0 || !showDatabaseOpen())
        return Archive::ObjectPtr<Vesk::PanoramaContentInstance>();
    return Archive::findObject(Vesk::ShowArray::PanoramaContent, Archive::ObjectId(id), 0);
}

QString backgroundFile(const Vesk::Panorama &panorama)
{
    if (panorama.backgroundImageResource().isNull() || !showDatabaseOpen())
        return QString();
    const Archive::ObjectPtr<Vesk::ResourceManager> resources =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    return resources.isValid() ? resources->fileName(panorama.backgroundImageResource()) : QString();
}

bool push(ArchiveCommand *command)
{
    return UndoController::instance()->pushIfExecutable(command);
}

// qFuzzyCompare works relative to the size of its arguments and is of no use near zero. Adding 1
// moves an edge at 0 to 1, so rectangles touching the panorama's left or top border compare
// properly.
bool fuzzyEqual(const QRectF &a, const QRectF &b)
{
    return qFuzzyCompare(a.left() + 1, b.left() + 1) && qFuzzyCompare(a.top() + 1, b.top() + 1)
           && qFuzzyCompare(a.right() + 1, b.right() + 1) && qFuzzyCompare(a.bottom() + 1, b.bottom() + 1);
}

} // namespace

// The three bit sets have the same length, so they can be compared and subtracted bit by bit.
// Content with an id of SelectionBits or more can be shown, but select refuses it.
PanoramaPlanScene::PanoramaPlanScene()
    : PlanScene(nullptr), m_selection(SelectionBits), m_bandSavedSelection(SelectionBits),
      m_bandTouched(SelectionBits)
{
    setRubberBandSelection(true);
    setLiveSelection(true);
    setTintBackgroundImage(true);
    // A scene made while the toggle is on snaps from the start.
    if (QAction *snap = panoramaEditorActions().snapToContent) {
        m_snapToContent = snap->isChecked();
        connect(snap, &QAction::toggled, this, [this](bool on) { m_snapToContent = on; });
    }
}

PanoramaPlanScene::~PanoramaPlanScene() = default;

PanoramaItem *PanoramaPlanScene::contentItem(qint32 id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

QSize PanoramaPlanScene::panoramaSize() const
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama = storedPanorama(m_panoramaId);
    return panorama.isValid() ? panorama->size() : QSize();
}

void PanoramaPlanScene::configure(const Vesk::Panorama &panorama)
{
    setSceneRect(QRectF(QPointF(0, 0), QSizeF(panorama.size())));
    // The id has to be set before rebuild, which keeps or drops items by comparing their panorama
    // with m_panoramaId.
    if (qint32(panorama.objectId()) != m_panoramaId) {
        m_panoramaId = qint32(panorama.objectId());
        rebuild();
    }
    updateCropAction();
    m_selection.resize(SelectionBits);
    m_bandTouched.resize(SelectionBits);
    setBackgroundImagePlacement(panorama.backgroundScaleMode());
    setBackgroundColour(QColor::fromRgba(panorama.backgroundColour()));
    setBackgroundImage(backgroundFile(panorama));
    setGridStyle(panorama.isGridVisible() ? GridLines : NoGrid);
    setGridColour(QColor::fromRgba(panorama.gridColour()));
    setGridSpacing(panorama.gridSpacing());
    setGridSubdivisions(panorama.gridSubdivisions());
}

void PanoramaPlanScene::showPanorama(qint32 panoramaId)
{
    if (panoramaId != m_panoramaId) {
        m_panoramaId = panoramaId;
        rebuild();
    }
    updateCropAction();
}

void PanoramaPlanScene::updatePanoramaProperties(const Vesk::Panorama &before, const Vesk::Panorama &after)
{
    // Old and new area are both invalidated: after shrinking from 800 by 600 to 400 by 300, the
    // strip outside the new rectangle would otherwise keep its old background.
    if (before.size() != after.size()) {
        const QRectF old(QPointF(0, 0), QSizeF(before.size()));
        const QRectF now(QPointF(0, 0), QSizeF(after.size()));
        setSceneRect(now);
        invalidate(old.united(now), BackgroundLayer);
    }
    setBackgroundColour(QColor::fromRgba(after.backgroundColour()));
    setBackgroundImagePlacement(after.backgroundScaleMode());
    setBackgroundImage(backgroundFile(after));
    setGridStyle(after.isGridVisible() ? GridLines : NoGrid);
    setGridSpacing(after.gridSpacing());
    setGridSubdivisions(after.gridSubdivisions());
    setGridColour(QColor::fromRgba(after.gridColour()));
    // The outlines keep contrast with the background: they are chosen again at the next paint.
    update();
}

// Drops a running resize without pushing a command, since the panorama it would change is gone.
// The selection, click and drag state is emptied as well, because it refers to ids and items that
// rebuild deletes once the id is -1.
void PanoramaPlanScene::resetForRemovedPanorama()
{
    if (interactionState() == Resizing) {
        m_resizeTimer.stop();
        m_pendingResize = false;
        m_pressPos = QPointF();
        ++m_resizeSequence;
        setInteractionState(Idle);
    }
    m_pressedItem = nullptr;
    m_pendingExclusiveId = -1;
    m_clearOnRelease = false;
    m_selection.reset();
    m_bandSavedSelection.reset();
    m_bandTouched.reset();
    m_resizeStartRects.clear();
    m_startRects.clear();
    m_panoramaId = -1;
    rebuild();
}

// Brings m_items in line with the store. With a panorama shown, items whose content still belongs
// to it are updated and kept, the others are deleted, and content without an item gets one. After
// a switch from panorama 3 to 4, the items of 3 fail the panorama test and go, and those of 4 are
// created.
void PanoramaPlanScene::rebuild()
{
    if (m_panoramaId == -1) {
        for (const auto &entry : m_items) {
            QGraphicsScene::removeItem(entry.second);
            delete entry.second;
        }
        m_items.clear();
        m_pressedItem = nullptr;
    } else {
        for (auto it = m_items.begin(); it != m_items.end();) {
            const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = storedInstance(it->first);
            if (instance.isValid() && qint32(instance->panoramaId()) == m_panoramaId) {
                it->second->updateFromContentInstance(*instance);
                ++it;
                continue;
            }
            // m_pressedItem is a bare pointer to one of these items, so it has to be cleared
            // before the item is deleted, or a running move would use a deleted object.
            if (it->second == m_pressedItem)
                m_pressedItem = nullptr;
            m_selection.reset(size_t(it->first));
            QGraphicsScene::removeItem(it->second);
            delete it->second;
            it = m_items.erase(it);
        }
        if (showDatabaseOpen()) {
            Archive::ObjectIterator it = Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0);
            while (it.next()) {
                const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = it.current();
                if (instance.isValid() && qint32(instance->panoramaId()) == m_panoramaId
                    && !m_items.count(qint32(instance->objectId())))
                    addItemFor(*instance);
            }
        }
    }
    updateCropAction();
    updateContentBounds();
    update();
}

void PanoramaPlanScene::addItemFor(const Vesk::PanoramaContentInstance &instance)
{
    auto *item = new PanoramaItem;
    item->setFromContentInstance(instance);
    addItem(item);
    m_items[qint32(instance.objectId())] = item;
}

void PanoramaPlanScene::removeContentItem(qint32 id)
{
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return;
    if (it->second == m_pressedItem)
        m_pressedItem = nullptr;
    QGraphicsScene::removeItem(it->second);
    delete it->second;
    m_items.erase(it);
    // The start rectangles go with the item, so content that later gets the same id does not start
    // a drag from an old position.
    m_startRects.erase(id);
    m_resizeStartRects.erase(id);
}

void PanoramaPlanScene::updateCropAction() const
{
    if (QAction *crop = panoramaEditorActions().cropToContents)
        crop->setEnabled(!m_items.empty());
}

void PanoramaPlanScene::updateContentBounds()
{
    QRect bounds;
    for (const auto &entry : m_items)
        bounds |= entry.second->rect();
    m_contentBounds = bounds;
}

// Applies additions, then removals, then changes. Changed content may also have moved between
// panoramas: it loses its item when it left this one and gets one when it came in. The content
// bounds are computed once at the end, after the items have their final rectangles.
void PanoramaPlanScene::onContentArrayChange(const TypedArrayChange<Vesk::PanoramaContentInstance> &change)
{
    if (m_panoramaId == -1)
        return;
    for (const auto &instance : change.added) {
        if (qint32(instance->panoramaId()) != m_panoramaId || m_items.count(qint32(instance->objectId())))
            continue;
        addItemFor(*instance);
        updateCropAction();
        m_suppressSelectionSignal = false;
        if (m_selectNextAdded) {
            m_selectNextAdded = false;
            selectItem(qint32(instance->objectId()), Exclusive);
        }
    }
    // The selection bits go before the item does, and a click still waiting for its release is
    // dropped if it was meant for this id, since mouseReleased would otherwise try to select
    // content that no longer exists.
    const auto removeInstance = [this](qint32 id) {
        if (id < SelectionBits) {
            m_selection.reset(size_t(id));
            m_bandTouched.reset(size_t(id));
        }
        removeContentItem(id);
        updateCropAction();
        if (m_pendingExclusiveId == id) {
            m_pendingExclusiveId = -1;
            m_clearOnRelease = false;
        }
        clearSelection();
    };
    for (const auto &instance : change.removed) {
        if (qint32(instance->panoramaId()) == m_panoramaId)
            removeInstance(qint32(instance->objectId()));
    }
    for (const auto &pair : change.changed) {
        const Vesk::PanoramaContentInstance &after = *pair.second;
        const qint32 id = qint32(after.objectId());
        PanoramaItem *item = contentItem(id);
        if (qint32(after.panoramaId()) != m_panoramaId) {
            if (item)
                removeInstance(id);
            continue;
        }
        if (!item) {
            addItemFor(after);
            updateCropAction();
            continue;
        }
        const QRectF former = item->sceneBoundingRect();
        item->updateFromContentInstance(after);
        // The stored rectangle becomes the start for the next move, which also takes in an undo or
        // an edit made elsewhere.
        m_startRects[id] = QRectF(after.position(), QSizeF(after.width(), after.height()));
        if (m_selection.test(uint64_t(id)))
            item->setZValue(PanoramaContent::frontValue());
        invalidate(former.united(item->sceneBoundingRect()), AllLayers);
    }
    updateContentBounds();
    repaintSelectionOutline();
}

void PanoramaPlanScene::repaintSelectionOutline()
{
    // The dashed outline around several selected items lies in the foreground layer, which the
    // items' own repaints do not cover.
    invalidate(sceneRect(), ForegroundLayer);
}

// The suppress flag works once: it swallows one signal and is cleared here, whether or not it was
// needed.
void PanoramaPlanScene::announce()
{
    repaintSelectionOutline();
    if (!m_suppressSelectionSignal)
        Q_EMIT sceneSelectionChanged(Archive::ObjectId(m_panoramaId), m_selection);
    m_suppressSelectionSignal = false;
}

void PanoramaPlanScene::onInternalSelectionChange()
{
    announce();
}

// Content is raised to the front value just while it is selected; the stored stacking order stays
// as it is, and deselect puts it back. The rectangle noted in m_startRects is what moveStep
// translates.
void PanoramaPlanScene::select(qint32 id)
{
    PanoramaItem *item = contentItem(id);
    if (!item || id >= SelectionBits)
        return;
    m_selection.set(size_t(id));
    item->setSelected(true);
    m_startRects[id] = QRectF(item->rect());
    item->setZValue(PanoramaContent::frontValue());
}

void PanoramaPlanScene::deselect(qint32 id)
{
    if (id < SelectionBits)
        m_selection.reset(size_t(id));
    PanoramaItem *item = contentItem(id);
    if (!item)
        return;
    item->setSelected(false);
    const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = storedInstance(id);
    if (instance.isValid())
        item->setZValue(instance->stackingOrder());
    // A null rectangle stands for no start, and moveStep then falls back to the item's current
    // rectangle.
    m_startRects[id] = QRectF();
}

// The empty selection is announced first. During a move with a pressed item, or a resize, the bits
// stay set, so that the gesture keeps the items it works on.
void PanoramaPlanScene::clearSelection()
{
    if (!m_suppressSelectionSignal)
        Q_EMIT sceneSelectionChanged(Archive::ObjectId(m_panoramaId), bitvector());
    repaintSelectionOutline();
    if ((interactionState() == Moving && m_pressedItem) || interactionState() == Resizing)
        return;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit))
        deselect(qint32(bit));
}

void PanoramaPlanScene::selectItem(qint32 id, int mode)
{
    const bitvector before = m_selection;
    if (!contentItem(id) || id >= SelectionBits) {
        clearSelection();
        return;
    }
    m_suppressSelectionSignal = false;
    if (mode == Remove) {
        deselect(id);
    } else {
        if (mode == Exclusive)
            clearSelection();
        select(id);
    }
    // An exclusive pick announces even without a change. If item 5 is already the sole selection,
    // the bits end up the same, but clearSelection has just sent an empty selection, and listeners
    // need the real one after it.
    if (m_selection != before || mode == Exclusive)
        announce();
}

void PanoramaPlanScene::selectIds(const bitvector &ids, int mode)
{
    const bitvector before = m_selection;
    if (mode == Exclusive)
        clearSelection();
    for (auto bit = ids.find_first(); bit != bitvector::npos; bit = ids.find_next(bit)) {
        if (!contentItem(qint32(bit)))
            continue;
        m_suppressSelectionSignal = false;
        if (mode == Remove)
            deselect(qint32(bit));
        else
            select(qint32(bit));
    }
    if (m_selection != before)
        announce();
    else
        m_suppressSelectionSignal = false;
}

void PanoramaPlanScene::setSelection(const bitvector &ids)
{
    // Silences just the empty selection from clearSelection. selectItem lifts the flag again, so
    // for the ids 2 and 5 the signal is sent with 2 and then with 2 and 5.
    m_suppressSelectionSignal = true;
    clearSelection();
    for (auto bit = ids.find_first(); bit != bitvector::npos; bit = ids.find_next(bit)) {
        if (contentItem(qint32(bit)))
            selectItem(qint32(bit), Add);
    }
}

// Deletes the items and empties the state that points at them. The preview is not in m_items, so
// forgetDrop has to remove it separately, and the timer is stopped so that no late commit runs.
void PanoramaPlanScene::prepareForDeletion()
{
    forgetDrop();
    m_resizeTimer.stop();
    m_pendingResize = false;
    m_pressedItem = nullptr;
    m_selection.reset();
    m_panoramaId = -1;
    rebuild();
}

// Returns whether a delete command was accepted, which event uses to decide if the key was
// handled. A running resize is dropped rather than committed, and its sequence number is advanced
// so that a later drag does not share it.
bool PanoramaPlanScene::deleteSelection()
{
    if (m_readOnly || m_selection.none())
        return false;
    if (interactionState() == Moving)
        m_pressedItem = nullptr;
    if (interactionState() == Resizing) {
        m_resizeTimer.stop();
        m_pendingResize = false;
        m_pressPos = QPointF();
        ++m_resizeSequence;
        setInteractionState(Idle);
    }
    bitvector ids(SelectionBits);
    for (const auto &entry : m_items)
        if (entry.second->isSelected())
            ids.set(size_t(entry.first));
    return push(new DeletePanoramaContentInstancesCommand(ids, m_panoramaId));
}

// Crops the panorama to the union of its items. With bounds starting at (120, 80) and measuring
// 400 by 300, the command gets the size 400 by 300 and the offset (-120, -80), which takes the
// content's top left corner to the origin.
void PanoramaPlanScene::resizeToContent()
{
    if (m_items.empty())
        return;
    bitvector ids(SelectionBits);
    for (const auto &entry : m_items)
        ids.set(size_t(entry.first));
    push(new ResizePanoramaToContentsCommand(m_panoramaId, m_contentBounds.width(), m_contentBounds.height(), ids,
                                             -m_contentBounds.topLeft()));
}

// Finds the content under a point, skipping the preview and items that cannot be selected. Without
// the chooser the topmost item wins; with it, several hits bring up a menu. A null result can mean
// that nothing is there or that the menu was closed without a choice, and dismissed tells the two
// apart.
PanoramaItem *PanoramaPlanScene::itemAt(const QPointF &pos, bool chooser, bool *dismissed)
{
    if (dismissed)
        *dismissed = false;
    QList<PanoramaItem *> found;
    for (QGraphicsItem *candidate : items(pos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto *item = dynamic_cast<PanoramaItem *>(candidate);
        if (item && item != m_dropPreview && (item->flags() & QGraphicsItem::ItemIsSelectable))
            found << item;
    }
    if (found.isEmpty())
        return nullptr;
    if (found.size() == 1 || !chooser)
        return found.first();
    // The menu sorts by the stored stacking order, because a selected item is raised in the scene
    // and would otherwise head the list. Content that can no longer be read sorts last through
    // INT_MIN.
    const auto order = [](const PanoramaItem *item) {
        const Archive::ObjectPtr<Vesk::PanoramaContentInstance> instance = storedInstance(item->instanceId());
        return instance.isValid() ? instance->stackingOrder() : INT_MIN;
    };
    std::stable_sort(found.begin(), found.end(),
                     [&](const PanoramaItem *a, const PanoramaItem *b) { return order(a) > order(b); });
    QMenu menu;
    menu.setObjectName(QStringLiteral("PanoramaContentChooser"));
    for (PanoramaItem *item : found) {
        QAction *action = menu.addAction(Vesk::panoramaContentName(item->instanceId(), item->projectIndex()));
        action->setData(item->instanceId());
    }
    const QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen) {
        if (dismissed)
            *dismissed = true;
        return nullptr;
    }
    // The item is looked up again by id: the menu runs its own event loop, during which the item
    // may have been deleted.
    return contentItem(chosen->data().toInt());
}

void PanoramaPlanScene::cancelInteraction()
{
    forgetDrop();
    finishInteraction();
    m_suppressSelectionSignal = true;
    clearSelection();
}

void PanoramaPlanScene::finishInteraction()
{
    if (interactionState() == Resizing)
        endResize(true);
    PlanScene::finishInteraction();
}

void PanoramaPlanScene::endResize(bool commit)
{
    m_resizeTimer.stop();
    // The commit must precede the increment, so that the last command of a drag still carries that
    // drag's sequence number.
    if (commit && m_pendingResize)
        commitResize();
    m_pendingResize = false;
    m_pressPos = QPointF();
    ++m_resizeSequence;
}

void PanoramaPlanScene::commitResize()
{
    QList<QRectF> rects;
    for (const auto &entry : m_items)
        if (m_selection.test(uint64_t(entry.first)))
            rects << QRectF(entry.second->rect());
    push(new MoveAndResizePanoramaContentCommand(m_selection, rects, m_panoramaId, m_resizeSequence));
}

// Limits how often a drag writes: resizeTo starts the timer only when it is idle, and it is
// stopped here after one shot, so at most one command is pushed per ResizeCommitInterval until
// endResize pushes the remainder.
void PanoramaPlanScene::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_resizeTimer.timerId()) {
        m_resizeTimer.stop();
        if (interactionState() == Resizing && m_pendingResize) {
            commitResize();
            m_pendingResize = false;
        }
        return;
    }
    PlanScene::timerEvent(event);
}

bool PanoramaPlanScene::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        key->ignore();
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            if (deleteSelection()) {
                key->accept();
                return true;
            }
            // Nothing deleted: the key is the view's or its parents' to use.
            return false;
        }
        if (key->key() == Qt::Key_Escape && interactionState() == Resizing) {
            cancelInteraction();
            key->accept();
            return true;
        }
    } else if (event->type() == GraphicsSceneEnterEvent::eventType()) {
        if (m_dropPreview)
            placePreview(static_cast<GraphicsSceneEnterEvent *>(event)->scenePos, Qt::NoModifier);
    } else if (event->type() == GraphicsSceneLeaveEvent::eventType()) {
        if (m_dropPreview)
            m_dropPreview->hide();
        clearViewCursor();
    }
    return PlanScene::event(event);
}

void PanoramaPlanScene::drawForeground(QPainter *painter, const QRectF &exposed)
{
    if (m_selection.count() > 1) {
        QRectF bounds;
        for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit))
            if (const PanoramaItem *item = contentItem(qint32(bit)))
                bounds |= QRectF(item->rect());
        m_selectionBounds = bounds;
        if (!bounds.isEmpty()) {
            QPen pen(QColor::fromRgba(0xffa0a0a4u), 0, Qt::DashLine);
            pen.setCosmetic(true);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(bounds);
        }
    }
    PlanScene::drawForeground(painter, exposed);
}

bool PanoramaPlanScene::contextMenuRequested(QGraphicsSceneContextMenuEvent *event)
{
    if (interactionState() == Idle && !m_readOnly)
        showContextMenu(event);
    return true;
}

void PanoramaPlanScene::showContextMenu(QGraphicsSceneContextMenuEvent *event)
{
    const PanoramaEditorActions &actions = panoramaEditorActions();
    QMenu menu;
    const auto add = [&menu](QAction *action) {
        if (action)
            menu.addAction(action);
    };
    add(actions.removeFromPanorama);
    menu.addSeparator();
    add(actions.sendToFront);
    add(actions.sendToBack);
    menu.addSeparator();
    add(actions.snapToContent);
    add(actions.snapToGrid);
    menu.exec(event->screenPos());
}

// --- mouse gestures

void PanoramaPlanScene::mousePressed(QGraphicsSceneMouseEvent *event, int)
{
    // buttons differs from button when another button is already held, so a second button does not
    // disturb a running gesture.
    if (m_panoramaId == -1 || event->buttons() != event->button() || m_readOnly)
        return;
    m_clearOnRelease = false;
    const bool left = event->button() == Qt::LeftButton;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // m_edgeFlags was set by the last hover, so a press on an edge resizes even where an item lies
    // under the pointer. The start rectangles give each selected item a fixed base for the common
    // offset in resizeTo.
    if (left && m_edgeFlags != 0) {
        setInteractionState(Resizing);
        m_pressPos = event->scenePos();
        m_resizeStartRects.clear();
        for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit))
            if (const PanoramaItem *item = contentItem(qint32(bit)))
                m_resizeStartRects[qint32(bit)] = QRectF(item->rect());
        event->accept();
        return;
    }
    bool dismissed = false;
    PanoramaItem *item = itemAt(event->scenePos(), left && (mods & Qt::ShiftModifier), &dismissed);
    if (dismissed) {
        // A dismissed chooser changes nothing and starts nothing.
        event->accept();
        return;
    }
    if (!item || event->button() == Qt::MiddleButton) {
        if (left && !(mods & Qt::ControlModifier)) {
            m_suppressSelectionSignal = false;
            clearSelection();
            m_clearOnRelease = true;
        }
        return;
    }
    const qint32 id = item->instanceId();
    const bool selected = m_selection.test(uint64_t(id));
    if (!selected)
        selectItem(id, (mods & Qt::ControlModifier) ? Add : Exclusive);
    else if (mods & Qt::ControlModifier)
        selectItem(id, Remove);
    else if (left) {
        m_startRects[id] = QRectF(item->rect());
        // The choice is put off until the button is released. With 2 and 5 selected, dragging 5
        // moves both, as beginMove cancels the pending id; a plain click leaves just 5 selected.
        m_pendingExclusiveId = id;
    }
    if (left && !(mods & (Qt::ShiftModifier | Qt::AltModifier))) {
        m_pressedItem = item;
        startMove(event);
    }
    if (!(mods & Qt::AltModifier))
        event->accept();
}

void PanoramaPlanScene::mouseMoved(QGraphicsSceneMouseEvent *event)
{
    if (interactionState() == Idle) {
        // Edges are looked up just while idle. During a resize they stay fixed, or the drag could
        // switch edges when the pointer strays.
        updateEdgeFlags(event);
        updateCursor(event->scenePos());
    } else if (interactionState() == Resizing) {
        resizeTo(event->scenePos(), event->modifiers());
    }
}

void PanoramaPlanScene::mouseReleased(QGraphicsSceneMouseEvent *event)
{
    if (interactionState() == Resizing) {
        endResize(true);
        setInteractionState(Idle);
    }
    updateCursor(event->scenePos());
    if (m_pendingExclusiveId != -1) {
        const qint32 id = m_pendingExclusiveId;
        m_pendingExclusiveId = -1;
        selectItem(id, Exclusive);
    }
    if (m_clearOnRelease) {
        m_suppressSelectionSignal = false;
        clearSelection();
        m_clearOnRelease = false;
    }
}

void PanoramaPlanScene::updateEdgeFlags(QGraphicsSceneMouseEvent *event)
{
    m_edgeFlags = 0;
    QRectF r;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit))
        if (const PanoramaItem *item = contentItem(qint32(bit)))
            r |= QRectF(item->rect());
    if (r.isNull())
        return;
    const double screen = QLineF(event->lastScreenPos(), event->screenPos()).length();
    const double scene = QLineF(event->lastScenePos(), event->scenePos()).length();
    // Gives a reach of 3 screen pixels in scene units, using the last mouse step as the scale: 10
    // pixels that cover 40 scene units make 12. Without a screen step the scale is unknown and the
    // reach is 0, which also avoids a division by zero.
    const double tol = screen == 0 ? 0 : 3 * scene / screen;
    const double x = event->scenePos().x();
    const double y = event->scenePos().y();
    const double l = r.left(), t = r.top(), rr = r.left() + r.width(), b = r.top() + r.height();
    const auto within = [tol](double v, double from, double to) { return v >= from - tol && v <= to + tol; };
    const bool inX = within(x, l, rr);
    const bool inY = within(y, t, b);
    // Right is tested before left and bottom before top, so when a selection is so narrow that
    // both edges match, the right or bottom one is taken. A horizontal and a vertical flag
    // together mean a corner.
    if (within(x, rr, rr) && inY)
        m_edgeFlags |= RightEdge;
    else if (within(x, l, l) && inY)
        m_edgeFlags |= LeftEdge;
    if (within(y, b, b) && inX)
        m_edgeFlags |= BottomEdge;
    else if (within(y, t, t) && inX)
        m_edgeFlags |= TopEdge;
}

void PanoramaPlanScene::updateCursor(const QPointF &scenePos)
{
    if (m_readOnly) {
        clearViewCursor();
        return;
    }
    switch (m_edgeFlags) {
    case 0:
        if (itemAt(scenePos, false))
            setViewCursor(Qt::SizeAllCursor);
        else
            clearViewCursor();
        break;
    case TopEdge:
    case BottomEdge:
        setViewCursor(Qt::SizeVerCursor);
        break;
    case LeftEdge:
    case RightEdge:
        setViewCursor(Qt::SizeHorCursor);
        break;
    case TopEdge | LeftEdge:
    case BottomEdge | RightEdge:
        setViewCursor(Qt::SizeFDiagCursor);
        break;
    default:
        setViewCursor(Qt::SizeBDiagCursor);
        break;
    }
}

void PanoramaPlanScene::resizeTo(const QPointF &pos, Qt::KeyboardModifiers modifiers)
{
    const QSize bounds = panoramaSize();
    const bool several = m_selection.count() > 1;
    const QPointF offset = pos - m_pressPos;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
        PanoramaItem *item = contentItem(qint32(bit));
        if (!item)
            continue;
        const QRectF current(item->rect());
        const double aspect = current.height() == 0 ? 0 : current.width() / current.height();
        QPointF target = pos;
        // With several items the pointer need not be on the edge of each one, so each gets its own
        // target: its starting edge plus the common offset. An item starting at x 100 with width
        // 50, dragged right by 20, aims at 170.
        if (several) {
            const QRectF start = m_resizeStartRects.count(qint32(bit)) ? m_resizeStartRects[qint32(bit)] : current;
            target.setX(((m_edgeFlags & RightEdge) ? start.left() + start.width() : start.left()) + offset.x());
            target.setY(((m_edgeFlags & BottomEdge) ? start.top() + start.height() : start.top()) + offset.y());
        }
        const QRectF next =
            resizedRect(target, current, m_edgeFlags, aspect, !(modifiers & Qt::ShiftModifier), bounds);
        if (!fuzzyEqual(next, current)) {
            item->setRect(next.toRect());
            m_pendingResize = true;
        }
    }
    repaintSelectionOutline();
    if (!m_resizeTimer.isActive())
        m_resizeTimer.start(ResizeCommitInterval, Qt::CoarseTimer, this);
}

// Computes the rectangle for one drag step, or returns current when the step is refused. Right and
// bottom are the last pixels inside: left 10 and width 5 give right 14, and the width comes back
// as right - left + 1.
QRectF PanoramaPlanScene::resizedRect(const QPointF &target, const QRectF &current, int edges, double aspect,
                                      bool keepAspect, const QSize &panoramaSize)
{
    int left = int(std::lround(current.left()));
    int top = int(std::lround(current.top()));
    const int w0 = int(std::lround(current.width()));
    const int h0 = int(std::lround(current.height()));
    int right = left + w0 - 1;
    int bottom = top + h0 - 1;
    const bool dragsLeft = edges & LeftEdge;
    const bool dragsTop = edges & TopEdge;
    const bool corner = (edges & (LeftEdge | RightEdge)) && (edges & (TopEdge | BottomEdge));
    if (keepAspect && corner) {
        if (aspect == 0)
            return current;
        // Dividing by the greatest common divisor gives the smallest whole step that keeps the
        // ratio: 400 by 300 becomes 4 by 3. The sides change in such steps, so rounding cannot
        // distort the shape over a long drag.
        const int big = std::max(w0, h0);
        const int small = std::min(w0, h0);
        const int g = std::max(1, std::gcd(big, small));
        const int sw = std::max(1, w0 / g);
        const int sh = std::max(1, h0 / g);
        const double inv = 1.0 / aspect;
        const double px = dragsLeft ? left : right;
        const double py = dragsTop ? top : bottom;
        const double dx = target.x() - px;
        const double dy = target.y() - py;
        const double s = std::abs(dy / dx);
        // ox and oy make outward movement positive for each corner, and the axis that asks for the
        // larger rectangle leads. For 400 by 300, inv is 0.75: 10 right and 5 down have slope 0.5,
        // so the width leads; 10 right and 20 down have slope 2, so the height does.
        const int ox = dragsLeft ? -1 : 1;
        const int oy = dragsTop ? -1 : 1;
        const bool widthLeads =
            (dx * ox > 0 && (dy * oy <= 0 || s <= inv)) || (dx * ox <= 0 && dy * oy < 0 && s > inv);
        if (widthLeads) {
            if (std::abs(dx) <= sw / 2.0)
                return current;
            // Moving the right edge by 10 with a step of 4 gives 8, so 400 becomes 408 and the
            // height follows as 306. A drag across the opposite edge stops at one step, here a
            // width of 4. The qint64 below keeps the product from overflowing.
            const int move = int(std::floor(dx / sw)) * sw;
            if (dragsLeft)
                left = left + move > right ? right + 1 - sw : left + move;
            else
                right = right + move < left ? left + sw - 1 : right + move;
            const int h = int((qint64(right - left + 1) * sh) / sw);
            if (dragsTop)
                top = bottom + 1 - h;
            else
                bottom = top + h - 1;
        } else {
            if (std::abs(dy) <= sh / 2.0)
                return current;
            const int move = int(std::floor(dy / sh)) * sh;
            if (dragsTop)
                top = top + move > bottom ? bottom + 1 - sh : top + move;
            else
                bottom = bottom + move < top ? top + sh - 1 : bottom + move;
            // Moving down by 20 with a step of 3 gives 18: the height 318 is 106 steps, so the
            // width becomes 424.
            const int n = (bottom - top + 1) / sh;
            if (dragsLeft)
                left = right + 1 - n * sw;
            else
                right = left + n * sw - 1;
        }
    } else {
        const double x = target.x();
        const double y = target.y();
        // Bottom and right subtract 0.5 because they are inclusive: with the pointer at y 100 and
        // the top at 0, bottom becomes 99 and the height 100. Beyond the opposite edge the
        // rectangle collapses to one pixel.
        if (edges & TopEdge)
            top = y < bottom + 1 ? int(std::floor(y + 0.5)) : bottom;
        if (edges & BottomEdge)
            bottom = y > top ? int(std::floor(y - 0.5)) : top;
        if (edges & LeftEdge)
            left = x < right ? int(std::floor(x + 0.5)) : right;
        if (edges & RightEdge)
            right = x > left ? int(std::floor(x - 0.5)) : left;
    }
    int width = right - left + 1;
    int height = bottom - top + 1;
    // A step that would leave the panorama is refused as a whole, not clipped, so the last valid
    // rectangle stays. Without a stored panorama the size is -1 by -1, and every step is refused.
    if (top < 0 || left < 0 || top + height > panoramaSize.height() || left + width > panoramaSize.width())
        return current;
    if (width < 1) {
        width = 1;
        if (dragsLeft)
            left -= 1;
    }
    // Rounding can leave nothing: with bottom at 99 and the pointer at 99.7, the top becomes 100
    // and the height 0. One pixel is restored, here by moving the top back to 99.
    if (height < 1) {
        height = 1;
        if (dragsTop)
            top -= 1;
    }
    return QRectF(left, top, width, height);
}

void PanoramaPlanScene::selectInRect(const QPointF &anchor, const QPointF &current, Qt::KeyboardModifiers modifiers,
                                     int phase)
{
    // m_bandSavedSelection holds the selection from the start of the band, taken after the clear
    // that happens unless Control is held, so cancelling returns to that state.
    if (phase == SelectionCancelled) {
        selectIds(m_bandSavedSelection, Exclusive);
        m_bandStart = true;
        return;
    }
    if (m_bandStart) {
        m_bandTouched.reset();
        if (!(modifiers & Qt::ControlModifier))
            clearSelection();
        m_bandSavedSelection = m_selection;
        m_bandStart = false;
    }
    QRectF band = QRectF(anchor, current).normalized();
    const bool empty = band.isEmpty();
    if (empty)
        band = QRectF(band.topLeft(), QSizeF(1, 1));
    const bool intersect = modifiers & Qt::AltModifier;
    bitvector inside(SelectionBits);
    for (QGraphicsItem *candidate :
         items(band, intersect ? Qt::IntersectsItemShape : Qt::ContainsItemShape, Qt::AscendingOrder)) {
        const auto *item = dynamic_cast<PanoramaItem *>(candidate);
        if (item && item != m_dropPreview && item->instanceId() >= 0 && item->instanceId() < SelectionBits
            && (item->flags() & QGraphicsItem::ItemIsSelectable))
            inside.set(size_t(item->instanceId()));
    }
    if (phase == SelectionLive) {
        // Items the band has left since the last step are deselected: with 2 and 5 touched before
        // and 5 and 7 inside now, 7 is added and 2 removed.
        const bitvector left = m_bandTouched - inside;
        m_bandTouched = inside;
        selectIds(inside, Add);
        selectIds(left, Remove);
        return;
    }
    selectIds(inside - m_bandSavedSelection, Add);
    m_bandTouched.reset();
    m_bandStart = true;
}

QRectF PanoramaPlanScene::beginMove()
{
    // The press has become a drag, so what was planned for a plain click is called off.
    m_pendingExclusiveId = -1;
    m_clearOnRelease = false;
    QRectF bounds;
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit))
        if (const PanoramaItem *item = contentItem(qint32(bit)))
            bounds |= QRectF(item->rect());
    return bounds;
}

void PanoramaPlanScene::snapItemDelta(PanoramaItem *item, QPointF &delta, Qt::KeyboardModifiers modifiers) const
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const QRectF at = item->sceneBoundingRect();
    snapDelta(at.topLeft(), delta, shift ? Unit : 0);
    if (shift || !m_snapToContent)
        return;
    const bool preview = item == m_dropPreview;
    // Content must not snap to things that move along with it: the preview avoids just itself, a
    // move avoids the selected items, and child items are left out.
    const auto filter = [preview, item](QGraphicsItem *candidate) {
        if (candidate->parentItem())
            return false;
        return preview ? candidate != item : !candidate->isSelected();
    };
    bool snappedX = false;
    bool snappedY = false;
    snapToItems(at.translated(delta), delta, snappedX, snappedY, filter);
}

bool PanoramaPlanScene::moveStep(QPointF &delta, Qt::KeyboardModifiers modifiers)
{
    if (!m_pressedItem) {
        delta = QPointF();
        return false;
    }
    // Just the pressed item is snapped, and the selected items share the resulting offset, so
    // their distances stay the same.
    snapItemDelta(m_pressedItem, delta, modifiers);
    if (delta.isNull())
        return false;
    const QPointF total = constrainMoveStep(delta);
    for (auto bit = m_selection.find_first(); bit != bitvector::npos; bit = m_selection.find_next(bit)) {
        PanoramaItem *item = contentItem(qint32(bit));
        if (!item)
            continue;
        const auto start = m_startRects.find(qint32(bit));
        // Each step applies the total offset to the rectangle noted at the start, so the rounding
        // by toRect does not add up over many steps.
        const QRectF from = start != m_startRects.end() && !start->second.isNull() ? start->second : QRectF(item->rect());
        item->setRect(from.translated(total).toRect());
    }
    repaintSelectionOutline();
    return true;
}

bool PanoramaPlanScene::commitMove(const QPointF &delta, int moveSerial, bool)
{
    if (!m_pressedItem)
        return false;
    push(new MovePanoramaContentsCommand(m_selection, delta.toPoint(), m_panoramaId, moveSerial));
    return true;
}

void PanoramaPlanScene::moveFinished()
{
    m_pressedItem = nullptr;
}

// --- dropping project content

void PanoramaPlanScene::dragEnterEvent(QGraphicsSceneDragDropEvent *event)
{
    // Refused until the payload proves usable, so each early return leaves the drag rejected.
    event->ignore();
    if (m_readOnly || m_panoramaId == -1)
        return;
    const std::optional<ProjectContentData> data = placeableProjectContent(event->mimeData());
    if (!data)
        return;
    m_dropProjectId = data->projectId;
    m_dropObjectId = data->objectId;
    m_dropContentType = data->kind();
    m_dropSize = data->size();
    if (!m_dropPreview) {
        m_dropPreview = new PanoramaItem;
        m_dropPreview->setZValue(INT_MAX);
        m_dropPreview->hide();
        addItem(m_dropPreview);
    }
    m_dropPreview->setRect(QRect(QPoint(0, 0), m_dropSize));
    m_dropPreview->setContentType(m_dropContentType);
    event->accept();
}

void PanoramaPlanScene::dragMoveEvent(QGraphicsSceneDragDropEvent *event)
{
    const bool inside = sceneRect().contains(event->scenePos()) && m_dropProjectId != 0xffffffffu;
    if (m_dropPreview) {
        if (inside) {
            m_dropPreview->show();
            setViewCursor(Qt::BlankCursor);
            // Centres the preview on the pointer: for a size of 200 by 100 at (300, 300) the top
            // left corner is (200, 250).
            placePreview(event->scenePos() - QPointF(m_dropSize.width() / 2.0, m_dropSize.height() / 2.0),
                         event->modifiers());
        } else {
            m_dropPreview->hide();
            clearViewCursor();
        }
    }
    event->setAccepted(inside);
}

void PanoramaPlanScene::placePreview(const QPointF &topLeft, Qt::KeyboardModifiers modifiers)
{
    QPointF delta = topLeft - m_dropPreview->scenePos();
    snapItemDelta(m_dropPreview, delta, modifiers);
    if (delta.isNull())
        return;
    QPointF p = m_dropPreview->scenePos() + delta;
    const QRectF scene = sceneRect();
    const QSizeF size(m_dropPreview->rect().size());
    if (p.x() < scene.left())
        p.setX(scene.left());
    else if (p.x() + size.width() > scene.right())
        p.setX(scene.right() - size.width());
    if (p.y() < scene.top())
        p.setY(scene.top());
    else if (p.y() + size.height() > scene.bottom())
        p.setY(scene.bottom() - size.height());
    m_dropPreview->setPos(p);
}

void PanoramaPlanScene::dragLeaveEvent(QGraphicsSceneDragDropEvent *)
{
    if (m_dropPreview)
        m_dropPreview->hide();
    clearViewCursor();
}

void PanoramaPlanScene::dropEvent(QGraphicsSceneDragDropEvent *event)
{
    if (m_dropProjectId == 0xffffffffu || m_dropObjectId == 0xffffffffu || m_readOnly) {
        event->ignore();
        return;
    }
    QPoint position;
    // The position is worked out from the drop event itself and not from the preview's last place,
    // which may be older. Without a preview it stays at (0, 0).
    if (m_dropPreview) {
        const QRectF scene = sceneRect();
        const QPointF mouse = event->scenePos();
        const int w = m_dropSize.width();
        const int h = m_dropSize.height();
        double x = std::max(0.0, mouse.x() - w / 2);
        if (x + w > scene.right())
            x = scene.right() - w;
        double y = mouse.y() - h / 2;
        if (y < 0)
            y = 0;
        else if (y + h > scene.bottom())
            y = scene.bottom() - h;
        QPointF delta = QPointF(x, y) - m_dropPreview->scenePos();
        snapItemDelta(m_dropPreview, delta, event->modifiers());
        position = (m_dropPreview->scenePos() + delta).toPoint();
    }
    // Set before the push, because the added content may be reported while the push still runs.
    // When the command is refused the flag is taken back, or the next unrelated addition would be
    // selected.
    m_selectNextAdded = true;
    if (!push(new CreatePanoramaContentInstanceCommand(m_panoramaId, qint32(m_dropProjectId), qint32(m_dropObjectId),
                                                       position, m_dropSize, m_dropContentType)))
        m_selectNextAdded = false;
    forgetDrop();
    if (!views().isEmpty())
        views().first()->setFocus();
    event->accept();
}

// Used after a drop, on a cancel and before deletion. The ids return to 0xffffffff, the value that
// dropEvent and dragMoveEvent take for no content, so a stray event is refused.
void PanoramaPlanScene::forgetDrop()
{
    if (m_dropPreview) {
        m_dropPreview->hide();
        QGraphicsScene::removeItem(m_dropPreview);
        delete m_dropPreview;
        m_dropPreview = nullptr;
    }
    clearViewCursor();
    m_dropSize = QSize();
    m_dropProjectId = 0xffffffffu;
    m_dropObjectId = 0xffffffffu;
    m_dropContentType = 254;
}
