#pragma once

#include "model/mediaclipmodel.h"

#include "archive/arraychangesignal.h"
#include "archive/objecttag.h"

#include <map>
#include <utility>
#include <vector>

class QMimeData;

// The media library's folder tree below one root folder, flattened into one list: a row per
// folder and per filed object, each knowing the folder that holds it (role 259). Views show it
// through ObjectFolderFilterModel, one folder at a time. reload() fills it when a location opens
// and clear() empties it when it closes; in between onObjectFolderArrayChange() keeps the folder
// rows and the parents in step with every commit of the folder array, without a reset. The rows
// of objects come from the subclass (makeItemRow), which also keeps their names current.
// A row is keyed by (kind, id); no key is listed twice. It is the program's media clip model's
// shape, so an installed library model is its own folderModel(). GUI thread only.
class ObjectFolderModel : public MediaClipModel
{
public:
    enum Role
    {
        KindRole = 257,
        IdRole = 258,
        ParentRole = 259,
    };

    struct Row
    {
        qint32 kind = -1; // the array of the object; the folder array for folders
        qint32 id = -1;
        qint32 parent = -1;
        QString name;
    };

    // Pushes the undoable rename of a folder on the main stack when it changes the name. The
    // commands library provides it (pushFolderRename); the application installs it at start.
    using FolderRenamer = void (*)(qint32 folderId, const QString &name);
    static void setFolderRenamer(FolderRenamer renamer);

    explicit ObjectFolderModel(qint32 rootFolder, QObject *parent = nullptr);
    ~ObjectFolderModel() override;

    qint32 rootFolder() const { return m_rootFolder; }

    ObjectFolderModel *folderModel() override { return this; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Renames a folder row through the installed renamer; true whether or not a change was
    // pushed, false for other rows and roles or while no renamer is installed.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override;
    Qt::DropActions supportedDragActions() const override;
    // Drops reach dropOnFolder() through the filter model.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    void reload();
    void clear();
    void onObjectFolderArrayChange(const Archive::ArrayChangeSignal &change);

    QModelIndex indexForFolder(qint32 folderId, int column = 0) const;
    QModelIndex indexForObject(const Archive::ObjectTag &tag, int column = 0) const;

    virtual bool dropOnFolder(const QMimeData *data, qint32 folderId, int position, Qt::DropAction action);

protected:
    // Called inside the reset of reload() and of clear(), after the rows are in place or gone.
    virtual void onReload();
    virtual void onClear();
    // The row of one filed object; the caller sets its parent.
    virtual Row makeItemRow(const Archive::ObjectTag &tag) = 0;

    // The object rows that subclasses keep in step with their own arrays.
    int rowOfItem(qint32 kind, qint32 id) const { return rowOf(Key(kind, id)); }
    const Row &rowAt(int row) const { return m_rows[size_t(row)]; }
    void setRowName(int row, const QString &name) { m_rows[size_t(row)].name = name; }
    // Appends a row inside begin/endInsertRows; false when its key is listed already.
    bool appendItemRow(const Row &row);
    // Removes a row; the caller wraps it in begin/endRemoveRows.
    void removeItemRow(int row);

private:
    using Key = std::pair<qint32, qint32>;

    int rowOf(const Key &key) const;
    // false when the key is listed already.
    bool insertRow(const Row &row);
    void addTree(qint32 folderId);
    void folderChanged(qint32 folderId, const Archive::ObjectPtr<> &before, const Archive::ObjectPtr<> &after);
    void folderRemoved(qint32 folderId);
    void folderAdded(qint32 folderId, const Archive::ObjectPtr<> &after);

    std::vector<Row> m_rows;
    std::map<Key, int> m_rowByKey;
    qint32 m_rootFolder;
    mutable QVariant m_folderIcon; // loaded when first shown
};
