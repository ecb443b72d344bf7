/*
 * Keeps the folders and items below a root folder as one flat list of rows, each carrying its
 * parent's id, and an index from kind and id to row number. reload() fills both by walking the
 * folder tree; later folder changes patch single rows. Each insertion and removal must keep the
 * list and the index in step, since lookups go through the index alone. Subclasses supply the item
 * rows and take the drops.
 */
#include "media/objectfoldermodel.h"

#include "lx_objects/objectfolder.h"
#include "model/displaynames.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QIcon>

// Stands outside the namespace below because Q_INIT_RESOURCE cannot be used inside one.
static void initMediaResources()
{
    Q_INIT_RESOURCE(media);
}

namespace {

constexpr qint32 FolderKind = qint32(Vesk::ShowArray::ObjectFolder);

// Shared by all models; while it is null, setData() refuses to rename.
ObjectFolderModel::FolderRenamer folderRenamer = nullptr;

QVariant makeFolderIcon()
{
    initMediaResources();
    QIcon icon;
    icon.addFile(QStringLiteral("vlmr:/icons/object_folder.svg"), QSize(32, 32), QIcon::Normal, QIcon::Off);
    return icon;
}

} // namespace

void ObjectFolderModel::setFolderRenamer(FolderRenamer renamer)
{
    folderRenamer = renamer;
}

// The model starts empty: rows come with reload(), which needs the subclass's makeItemRow() and so
// cannot run in this constructor.
ObjectFolderModel::ObjectFolderModel(qint32 rootFolder, QObject *parent) : m_rootFolder(rootFolder)
{
    setParent(parent);
}

ObjectFolderModel::~ObjectFolderModel() = default;

int ObjectFolderModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ObjectFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return row.name;
    case Qt::DecorationRole:
        if (row.kind != FolderKind)
            return QVariant();
        // Made at the first request and then shared by all folder rows.
        if (!m_folderIcon.isValid())
            m_folderIcon = makeFolderIcon();
        return m_folderIcon;
    // Unsigned, as views compare them: no folder (-1) reads 4294967295.
    case KindRole:
        return quint32(row.kind);
    case IdRole:
        return quint32(row.id);
    case ParentRole:
        return quint32(row.parent);
    default:
        return QVariant();
    }
}

bool ObjectFolderModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    const Row &row = m_rows[size_t(index.row())];
    if (row.kind != FolderKind || !folderRenamer)
        return false;
    // The row follows later, through the commit's folder change.
    folderRenamer(row.id, value.toString());
    // True means only that the rename was handed on; until the change arrives, data() still
    // answers with the old name.
    return true;
}

Qt::ItemFlags ObjectFolderModel::flags(const QModelIndex &index) const
{
    // The invalid index stands for the empty space around the rows, which takes drops too.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled
           | Qt::ItemIsDropEnabled | Qt::ItemNeverHasChildren;
}

Qt::DropActions ObjectFolderModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

Qt::DropActions ObjectFolderModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

bool ObjectFolderModel::dropMimeData(const QMimeData *, Qt::DropAction, int, int, const QModelIndex &)
{
    return false;
}

bool ObjectFolderModel::dropOnFolder(const QMimeData *, qint32, int, Qt::DropAction)
{
    return false;
}

void ObjectFolderModel::onReload()
{
}

void ObjectFolderModel::onClear()
{
}

void ObjectFolderModel::reload()
{
    beginResetModel();
    // Adds to the rows already there, and insertRow() refuses known keys, so a fresh listing needs
    // clear() first.
    addTree(m_rootFolder);
    onReload();
    endResetModel();
}

void ObjectFolderModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_rowByKey.clear();
    onClear();
    endResetModel();
}

void ObjectFolderModel::addTree(qint32 folderId)
{
    // The folder itself gets no row here: a subfolder's row was inserted by the caller, and the
    // starting root gets none. A folder that is not found adds nothing.
    const Archive::ObjectPtr<ObjectFolder> folder = Archive::findObject(FolderKind, Archive::ObjectId(folderId), 0);
    if (!folder)
        return;
    for (const qint32 subfolder : folder->subfolders()) {
        // A folder met a second time (a damaged tree that loops) is not descended into again.
        if (insertRow({FolderKind, subfolder, folderId, Vesk::objectFolderName(subfolder)}))
            addTree(subfolder);
    }
    // Items come after all the subfolders and their contents: a root with folders 3 and 5 and one
    // clip gives 3, what is in 3, 5, what is in 5, then the clip.
    for (const Archive::ObjectTag &tag : folder->objects()) {
        Row row = makeItemRow(tag);
        // Set here whatever makeItemRow() filled in, since the folder being walked is what files
        // the item.
        row.parent = folderId;
        insertRow(row);
    }
}

int ObjectFolderModel::rowOf(const Key &key) const
{
    const auto found = m_rowByKey.find(key);
    return found == m_rowByKey.end() ? -1 : found->second;
}

bool ObjectFolderModel::insertRow(const Row &row)
{
    // The size before the append is the new row's number: with four rows the key maps to 4, the
    // place push_back() then fills. A key already present leaves both containers untouched.
    if (!m_rowByKey.emplace(Key(row.kind, row.id), int(m_rows.size())).second)
        return false;
    m_rows.push_back(row);
    return true;
}

QModelIndex ObjectFolderModel::indexForFolder(qint32 folderId, int column) const
{
    const int row = rowOf(Key(FolderKind, folderId));
    return row < 0 ? QModelIndex() : index(row, column);
}

QModelIndex ObjectFolderModel::indexForObject(const Archive::ObjectTag &tag, int column) const
{
    const int row = rowOf(Key(qint32(tag.arrayId), qint32(tag.objectId)));
    return row < 0 ? QModelIndex() : index(row, column);
}

void ObjectFolderModel::onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change)
{
    if (change.arrayId != FolderKind || !change.changes)
        return;
    for (const Archive::ArrayObjectChange &object : *change.changes) {
        const qint32 id = qint32(object.objectId);
        // Both versions mean a change, only the old one a removal, only the new one an addition;
        // an entry with neither is passed over.
        if (object.previousVersion && object.newVersion)
            folderChanged(id, object.previousVersion, object.newVersion);
        else if (object.previousVersion)
            folderRemoved(id);
        else if (object.newVersion)
            folderAdded(id, object.newVersion);
    }
}

void ObjectFolderModel::folderChanged(qint32 folderId, const Archive::ObjectPtr<> &before,
                                      const Archive::ObjectPtr<> &after)
{
    const Archive::ObjectPtr<ObjectFolder> previous = before;
    const Archive::ObjectPtr<ObjectFolder> current = after;
    if (!previous || !current)
        return;
    // An object that left this folder is given its new parent by the change of the folder it
    // entered, which the same commit carries.
    if (previous->objects().size() != current->objects().size()) {
        // No row moves, but the parents do change, and the layout signals make a filter proxy on
        // top map its rows again, once for all the objects.
        Q_EMIT layoutAboutToBeChanged();
        for (const Archive::ObjectTag &tag : current->objects()) {
            const int row = rowOf(Key(qint32(tag.arrayId), qint32(tag.objectId)));
            // An object without a row is left out; this step only refiles known ones.
            if (row >= 0)
                m_rows[size_t(row)].parent = folderId;
        }
        Q_EMIT layoutChanged();
    }
    const int row = rowOf(Key(FolderKind, folderId));
    // Tested only after the objects were refiled, because the root usually has no row of its own
    // and yet its contents must follow.
    if (row < 0)
        return;
    const bool renamed = previous->name() != current->name();
    const bool moved = previous->parent() != current->parent();
    if (renamed)
        m_rows[size_t(row)].name = Vesk::objectFolderName(folderId);
    // Views filter by this parent id, so a move has to be announced below just like a new name.
    if (moved)
        m_rows[size_t(row)].parent = current->parent();
    if (renamed || moved)
        Q_EMIT dataChanged(index(row, 0), index(row, 0));
}

void ObjectFolderModel::folderRemoved(qint32 folderId)
{
    const int row = rowOf(Key(FolderKind, folderId));
    if (row < 0)
        return;
    beginRemoveRows(QModelIndex(), row, row);
    // Only the folder's own row goes; rows filed under it are not touched here.
    removeItemRow(row);
    endRemoveRows();
}

bool ObjectFolderModel::appendItemRow(const Row &row)
{
    // Checked before beginInsertRows(), because an announced insertion must really add a row.
    if (rowOf(Key(row.kind, row.id)) >= 0)
        return false;
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    insertRow(row);
    endInsertRows();
    return true;
}

// Sends no signals, so the caller must wrap it in beginRemoveRows() and endRemoveRows().
void ObjectFolderModel::removeItemRow(int row)
{
    // The key is read from the row, so it has to go before the row is erased.
    m_rowByKey.erase(Key(m_rows[size_t(row)].kind, m_rows[size_t(row)].id));
    m_rows.erase(m_rows.begin() + row);
    // Rows behind the gap move up by one: after row 2 of five is removed, the keys at 3 and 4
    // point to 2 and 3.
    for (auto &entry : m_rowByKey) {
        if (entry.second > row)
            --entry.second;
    }
}

void ObjectFolderModel::folderAdded(qint32 folderId, const Archive::ObjectPtr<> &after)
{
    const Archive::ObjectPtr<ObjectFolder> folder = after;
    if (!folder || rowOf(Key(FolderKind, folderId)) >= 0)
        return;
    // A folder outside this model's root is ignored; the root itself passes without the subtree
    // test.
    if (folderId != m_rootFolder && !isFolderWithin(FolderKind, m_rootFolder, folderId))
        return;
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    // Adds the folder's row alone and does not walk its contents, unlike addTree().
    insertRow({FolderKind, folderId, folder->parent(), Vesk::objectFolderName(folderId)});
    endInsertRows();
}
