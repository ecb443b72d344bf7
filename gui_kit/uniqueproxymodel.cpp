/*
 * Groups the source's top-level rows by the value of one role and shows one proxy row per distinct
 * value. rebuild() fills two maps in a single pass, source row to proxy row and proxy row to its
 * source rows; the mapping methods and rowCount() only read them. A connected source signal, a new
 * role or a new source runs rebuild() again inside a model reset, so indexes and selections held
 * on the proxy do not survive a source change.
 */
#include "gui_kit/uniqueproxymodel.h"

#include <QVariant>

namespace {

// Qt 5's QVariant ordering is deprecated; order by type, then numbers by value and the rest by
// their text form (values of one type with the same text count as one).
struct VariantLess
{
    bool operator()(const QVariant &a, const QVariant &b) const
    {
        // Values of different types never count as equal: the integer 1 and the string "1" give
        // two proxy rows.
        if (a.userType() != b.userType())
            return a.userType() < b.userType();
        switch (a.userType()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Bool:
            return a.toLongLong() < b.toLongLong();
        case QMetaType::ULongLong:
            return a.toULongLong() < b.toULongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return a.toDouble() < b.toDouble();
        default:
            return a.toString() < b.toString();
        }
    }
};

} // namespace

UniqueProxyModel::UniqueProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

void UniqueProxyModel::setSourceModel(QAbstractItemModel *newSource)
{
    // Every connection from the old source to this object goes, so a later change there cannot
    // trigger a rebuild of the new source's list.
    if (QAbstractItemModel *old = sourceModel())
        disconnect(old, nullptr, this, nullptr);
    QAbstractProxyModel::setSourceModel(newSource);
    if (newSource) {
        connect(newSource, &QAbstractItemModel::modelReset, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::layoutChanged, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::rowsInserted, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::rowsRemoved, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::columnsInserted, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::columnsRemoved, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QAbstractItemModel::dataChanged, this, &UniqueProxyModel::rebuild);
        connect(newSource, &QObject::destroyed, this, &UniqueProxyModel::detachSource);
    }
    rebuild();
}

// Runs on the source's destroyed signal. Going through setSourceModel(nullptr) empties both maps
// inside a reset, so views learn that no rows are left.
void UniqueProxyModel::detachSource()
{
    setSourceModel(nullptr);
}

void UniqueProxyModel::setRole(int role)
{
    if (role == m_role)
        return;
    m_role = role;
    rebuild();
}

QModelIndex UniqueProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (row < 0 || column < 0 || parent.isValid() || column >= columnCount() || row >= rowCount())
        return {};
    return createIndex(row, column);
}

QModelIndex UniqueProxyModel::parent(const QModelIndex &) const
{
    return {};
}

int UniqueProxyModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: its rows have no children, or a tree view would nest the list in every row.
    if (parent.isValid())
        return 0;
    return static_cast<int>(m_proxyToSource.size());
}

int UniqueProxyModel::columnCount(const QModelIndex &) const
{
    // The source's other columns stay reachable although only m_sourceColumn decides which rows
    // are duplicates; their cells come from the row mapToSource() picks.
    return sourceModel() ? sourceModel()->columnCount() : 0;
}

QModelIndex UniqueProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel())
        return {};
    const auto found = m_proxyToSource.find(proxyIndex.row());
    if (found == m_proxyToSource.end() || found->second.empty())
        return {};
    // The set is ordered, so begin() is the lowest source row with this value. A duplicate
    // therefore does not survive a round trip: mapping it to the proxy and back gives the first
    // row, not itself.
    return sourceModel()->index(*found->second.begin(), proxyIndex.column());
}

QModelIndex UniqueProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    // Only the source's top-level rows are read.
    if (!sourceIndex.isValid() || sourceIndex.model() != sourceModel() || sourceIndex.parent().isValid())
        return {};
    const auto found = m_sourceToProxy.find(sourceIndex.row());
    if (found == m_sourceToProxy.end())
        return {};
    return index(found->second, sourceIndex.column());
}

void UniqueProxyModel::rebuild()
{
    beginResetModel();
    m_sourceToProxy.clear();
    m_proxyToSource.clear();
    if (QAbstractItemModel *source = sourceModel()) {
        std::map<QVariant, int, VariantLess> proxyRowOfValue;
        const int rows = source->rowCount();
        for (int row = 0; row < rows; ++row) {
            const QVariant value = source->index(row, m_sourceColumn).data(m_role);
            // emplace() leaves an existing entry alone and returns it, so a repeated value gets
            // the row of its first occurrence, while a new one takes the map's size before
            // insertion as the next free row. For source values A, B, A this gives proxy rows 0,
            // 1, 0, and m_proxyToSource ends as 0 to {0, 2} and 1 to {1}.
            const auto inserted = proxyRowOfValue.emplace(value, static_cast<int>(proxyRowOfValue.size()));
            const int proxyRow = inserted.first->second;
            m_sourceToProxy[row] = proxyRow;
            m_proxyToSource[proxyRow].insert(row);
        }
    }
    endResetModel();
}
