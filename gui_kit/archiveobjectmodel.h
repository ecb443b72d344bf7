#pragma once

#include "archive/arraychangesignal.h"
#include "archive/objectptr.h"
#include "utils/bitvector.h"

#include <QAbstractListModel>
#include <QList>

#include <boost/multi_index/member.hpp>
#include <boost/multi_index/ordered_index.hpp>
#include <boost/multi_index/random_access_index.hpp>
#include <boost/multi_index_container.hpp>

#include <functional>

// Base of the lists that show the objects of one array of the open location. It keeps one row
// per object (id, display name, committed version) in the order the rows were added; derived
// models connect their array's change signal to a slot that calls applyArrayChange, which
// updates changed rows in place, removes deleted rows run by run and appends created ones, so
// an ordinary edit never resets the model. Sorting for display is ArchiveObjectSortFilterModel's
// job. GUI thread only.
class ArchiveObjectModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { ObjectIdRole = Qt::UserRole + 1 };

    struct Row
    {
        Archive::ObjectId objectId;
        QString name;
        Archive::ConstObjectPtr<> object;
    };

    using NameFunction = std::function<QString(Archive::ObjectId)>;
    // Says whether a changed entry is worth a dataChanged notification.
    using ChangeFilter = std::function<bool(const Archive::ArrayObjectChange &)>;

    explicit ArchiveObjectModel(QObject *parent = nullptr);
    ~ArchiveObjectModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Appends rows at the end in list order; ids that already have a row are dropped before
    // the rows are announced.
    void appendObjects(const QList<Row> &rows);
    // Removes the rows whose positions are set, one removal per run of positions.
    void removeRows(const bitvector &rows);
    void clearRows();
    // -1 when the object has no row.
    int rowOfObject(Archive::ObjectId id) const;
    const Row *rowAt(int row) const;
    // Gives an existing row a new name and object version; announces nothing.
    void replaceRow(int row, const QString &name, const Archive::ConstObjectPtr<> &object);

    // Changed rows first, then removed, then created. name must be set; filter may be empty.
    void applyArrayChange(const Archive::ArrayChangeSignal &change, const NameFunction &name,
                          const ChangeFilter &filter = ChangeFilter());
    // Names every row again (after a language change), one dataChanged of the display role.
    void refreshNames(const NameFunction &name);

private:
    struct ById;
    using Rows = boost::multi_index_container<
        Row, boost::multi_index::indexed_by<
                 boost::multi_index::random_access<>,
                 boost::multi_index::ordered_unique<boost::multi_index::tag<ById>,
                                                    boost::multi_index::member<Row, Archive::ObjectId, &Row::objectId>>>>;

    Rows m_rows;
};

// The index of the object's row in an ArchiveObjectModel or in any chain of proxy models over
// one; invalid when there is none.
QModelIndex indexOfObject(QAbstractItemModel *model, Archive::ObjectId id);

// Calls f(top left, bottom right) for every run of set rows, ascending; columns -1 mean the
// first and the last column.
template <typename F>
void forEachRowRun(F &&f, const QAbstractItemModel *model, const bitvector &rows, int firstColumn, int lastColumn)
{
    const int first = firstColumn < 0 ? 0 : firstColumn;
    const int last = lastColumn < 0 ? model->columnCount() - 1 : lastColumn;
    rows.forEachRun([&](uint64_t top, uint64_t bottom) { f(model->index(int(top), first), model->index(int(bottom), last)); });
}
