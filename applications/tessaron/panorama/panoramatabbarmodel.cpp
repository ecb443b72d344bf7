/*
 * Translates tab operations into edits of the stored tab state named by viewStateId, mostly
 * identifying a tab by its panorama's object id. Renaming takes another route: it changes the
 * panorama itself through an undoable command. Tab texts are looked up on each request and not
 * kept here.
 */
#include "panorama/panoramatabbarmodel.h"

#include "commands/panoramapropertycommands.h"
#include "commands/undocontroller.h"
#include "model/displaynames.h"
#include "model/tabstateedits.h"
#include "panorama/showdatabaseopen.h"

namespace {

// Size of the bit set that selects panoramas for a command, so usable ids run from 0 to 49.
constexpr uint64_t PanoramaCapacity = 50;

} // namespace

PanoramaTabBarModel::PanoramaTabBarModel(QObject *parent) : ArchiveTabBarModel(parent)
{
    closable = true;
    movable = true;
    renamable = true;
}

void PanoramaTabBarModel::removeOtherTabs(int index)
{
    if (isTab(index))
        TabStateEdits::keepOnlyTab(viewStateId, quint32(objectAt(index)));
}

void PanoramaTabBarModel::moveTab(int from, int to)
{
    if (isTab(from))
        TabStateEdits::swapTabs(viewStateId, quint32(from), quint32(to));
}

QString PanoramaTabBarModel::tabText(int index, bool *isPlaceholder) const
{
    // Written before the index is checked, so the caller's flag is set even for an index that is
    // no tab.
    if (isPlaceholder)
        *isPlaceholder = false;
    return isTab(index) ? objectTabText(objectAt(index)) : QString();
}

void PanoramaTabBarModel::setTabText(int index, const QString &text)
{
    if (!isTab(index))
        return;
    const Archive::ObjectId id = objectAt(index);
    // The id becomes a bit position in a set of PanoramaCapacity bits: 49 still fits, 50 is
    // refused.
    if (uint64_t(id) >= PanoramaCapacity)
        return;
    UndoController::instance()->pushIfExecutable(new SetPanoramaNameCommand(bitvector(PanoramaCapacity, id), text));
}

// Says yes for any index; setTabText() is what ignores an index without a tab.
bool PanoramaTabBarModel::canRenameTab(int) const
{
    return true;
}

void PanoramaTabBarModel::appendObjectTab(Archive::ObjectId id)
{
    TabStateEdits::appendTab(viewStateId, quint32(id));
}

void PanoramaTabBarModel::insertObjectTab(int position, Archive::ObjectId id)
{
    TabStateEdits::insertTab(viewStateId, position, quint32(id));
}

void PanoramaTabBarModel::removeObjectTab(Archive::ObjectId id)
{
    TabStateEdits::removeTab(viewStateId, quint32(id));
}

void PanoramaTabBarModel::removeAllObjectTabs(bool persistent)
{
    // Only the persistent case edits the stored tab state here; the other calls the base class by
    // its qualified name, bypassing any override.
    if (persistent)
        TabStateEdits::clearTabs(viewStateId);
    else
        OrvikTabBarModel::removeAllTabs();
}

void PanoramaTabBarModel::setCurrentObject(Archive::ObjectId id)
{
    TabStateEdits::setCurrentTab(viewStateId, quint32(id));
}

// Without an open database there is no name to look up, so the text is empty.
QString PanoramaTabBarModel::objectTabText(Archive::ObjectId id) const
{
    return showDatabaseOpen() ? Vesk::panoramaName(qint32(id)) : QString();
}
