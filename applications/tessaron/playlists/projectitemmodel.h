#pragma once

#include "archive/arraychangesignal.h"

#include <QAbstractListModel>
#include <QString>

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <functional>

namespace Vesk {
class Project;
}

// The items (timelines, triggers) of every controller project the location imports, one row
// each, named for completion in the play-action editors. Rows are copies: they follow the
// location's project array through reload, clear and applyChanges, not the items themselves.
class ProjectItemModel : public QAbstractListModel
{
public:
    struct ItemEntry
    {
        qint32 projectId;
        qint32 objectId;
        QString name;
    };
    using ItemCallback = std::function<void(const ItemEntry &)>;

    explicit ProjectItemModel(QObject *parent = nullptr);
    ~ProjectItemModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Appends the items of every project reference of the location's default database, in the
    // order of the project array; meant for an empty model.
    void reload();
    void clear();
    // A commit of the project array: removed projects lose their rows, added ones append
    // theirs, changed ones move their rows to the end.
    void applyChanges(const Archive::ArrayChangeSignal &change);

    const ItemEntry &entry(int row) const { return m_entries[size_t(row)]; }

protected:
    // Calls f once for every item of the project, in the order of the project's array.
    virtual void addProjectItems(const Vesk::Project &project, const ItemCallback &f) const = 0;

private:
    struct ByProject;
    using Entries = boost::multi_index_container<
        ItemEntry,
        boost::multi_index::indexed_by<
            boost::multi_index::random_access<>,
            boost::multi_index::hashed_non_unique<boost::multi_index::tag<ByProject>,
                                                  boost::multi_index::member<ItemEntry, qint32, &ItemEntry::projectId>>>>;

    void removeProjects(const QList<qint32> &projectIds);
    void appendProjects(const QList<Archive::ObjectPtr<>> &projects);

    Entries m_entries;
};
