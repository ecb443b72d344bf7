/*
 * Cuts the playlists that may appear on the override page into numbered pages and lets through the
 * rows of one page. paginate sorts the visible source rows itself, records a page number per
 * object id in m_pages, and then resets the proxy; filterAcceptsRow looks rows up in that map and
 * compares their page with the filter pattern. Project and property changes set m_perPage before
 * cutting again, while source model signals merely set m_dirty until paginateIfDirty is called.
 */
#include "playlists/playlistpagefiltermodel.h"

#include "model/overrideproperties.h"
#include "model/showdatabaselayout.h"
#include "playlists/playlistarchivemodel.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"
#include "archive/objectchangesignal.h"

#include <QRegExp>
#include <QSignalBlocker>

#include <algorithm>
#include <vector>

PlaylistPageFilterModel::PlaylistPageFilterModel(QObject *parent)
    : PlaylistSortModel(parent)
{
}

PlaylistPageFilterModel::~PlaylistPageFilterModel() = default;

// The old model's connections are dropped first, so that a model no longer shown cannot mark the
// pages stale. A null model is accepted: paginate then finds no rows and leaves one empty page.
void PlaylistPageFilterModel::setSourceModel(QAbstractItemModel *model)
{
    for (const QMetaObject::Connection &connection : qAsConst(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    PlaylistSortModel::setSourceModel(model);
    if (model) {
        m_sourceConnections << connect(model, &QAbstractItemModel::modelReset, this, &PlaylistPageFilterModel::markDirty)
                            << connect(model, &QAbstractItemModel::rowsInserted, this, &PlaylistPageFilterModel::markDirty)
                            << connect(model, &QAbstractItemModel::rowsRemoved, this, &PlaylistPageFilterModel::markDirty)
                            << connect(model, &QAbstractItemModel::dataChanged, this, &PlaylistPageFilterModel::markDirty);
    }
    paginate();
}

// The page size is rows times columns, so a 4 by 3 grid gives 12. With a change, its new version
// is read rather than the stored object; when neither source yields properties the present size
// stays.
int PlaylistPageFilterModel::perPageFromProperties(const Archive::ObjectChangeSignal *change) const
{
    Archive::ObjectPtr<Vesk::OverrideProperties> properties;
    if (change)
        properties = Archive::ObjectPtr<Vesk::OverrideProperties>(change->newVersion);
    else if (PlaylistArchiveModel::isLocationOpen())
        properties = Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    if (!properties)
        return m_perPage;
    return int(properties->rowCount()) * int(properties->columnCount());
}

void PlaylistPageFilterModel::projectOpened()
{
    m_perPage = perPageFromProperties(nullptr);
    paginate();
    PlaylistSortModel::projectOpened();
}

// Pages are cut again only when the product differs: going from 4 x 3 to 3 x 4 keeps all of them.
void PlaylistPageFilterModel::onOverridePropertiesChange(const Archive::ObjectChangeSignal &change)
{
    const int perPage = perPageFromProperties(&change);
    if (perPage != m_perPage) {
        m_perPage = perPage;
        paginate();
    }
    PlaylistSortModel::onOverridePropertiesChange(change);
}

// With m_pages empty, filterAcceptsRow refuses every row as long as a page pattern is set. The
// pattern itself stays.
void PlaylistPageFilterModel::projectClosed()
{
    beginResetModel();
    m_perPage = 0;
    m_pageCount = 0;
    m_pages.clear();
    endResetModel();
}

// The mark is cleared here and nowhere else, so a direct call of paginate leaves it set and the
// next call here cuts the pages once more.
void PlaylistPageFilterModel::paginateIfDirty()
{
    if (m_dirty)
        paginate();
    m_dirty = false;
}

uint PlaylistPageFilterModel::currentPage() const
{
    bool ok = false;
    const uint page = filterRegExp().pattern().toUInt(&ok);
    return ok ? page : 0;
}

// Changing the pattern makes the proxy filter again, which is how the page turns. Page 0 or one
// past the end matches no entry of m_pages and shows nothing.
void PlaylistPageFilterModel::setCurrentPage(uint page)
{
    setFilterRegExp(QRegExp(QString::number(page), Qt::CaseSensitive, QRegExp::FixedString));
}

void PlaylistPageFilterModel::paginate()
{
    // Opened before m_pages is touched, so that views let go of their indexes before the map and
    // the mapping change.
    beginResetModel();
    const std::size_t previousCount = m_pages.size();
    const uint previousPage = currentPage();
    m_pages.clear();

    // The visible playlists in display order, read from the source so that the proxy's own
    // mapping is rebuilt only once, at the end.
    QAbstractItemModel *source = sourceModel();
    std::vector<QModelIndex> visible;
    const int rows = source ? source->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QModelIndex index = source->index(row, 0);
        const QVariant hidden = index.data(PlaylistArchiveModel::HiddenFromOverrideRole);
        // A row that gives no value for the role is left out just like a hidden one.
        if (!hidden.isValid() || hidden.toBool())
            continue;
        visible.push_back(index);
    }
    // Compares source indexes with the sort model's own lessThan, so the page cuts fall where the
    // proxy's order puts them; equal rows keep their source order.
    std::stable_sort(visible.begin(), visible.end(),
                     [this](const QModelIndex &a, const QModelIndex &b) { return lessThan(a, b); });
    // With 6 per page, 14 visible playlists fill pages 1 and 2 and leave 2 on page 3. With
    // m_perPage at 0 each playlist gets a page of its own, and with none visible the count is
    // still 1.
    int page = 1;
    int count = 0;
    for (const QModelIndex &index : visible) {
        // A page holds at least one button, also before the grid is known.
        if (count < m_perPage || count == 0) {
            ++count;
        } else {
            ++page;
            count = 1;
        }
        bool ok = false;
        const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
        if (ok)
            m_pages[id] = page;
    }
    m_pageCount = page;
    // A different number of buttons starts over at page 1; otherwise the page stays, but never
    // beyond the last one.
    uint shown = 1;
    // If 14 playlists go from 3 to 6 per page while page 5 is shown, page 3 is shown next. The
    // lower bound also turns the 0 that currentPage gives for a non-numeric pattern into page 1.
    if (quint32(m_pages.size()) == quint32(previousCount))
        shown = std::clamp(previousPage, 1u, uint(m_pageCount));
    {
        // The reset below tells the views; the filter's own row signals would arrive inside it.
        const QSignalBlocker blocker(this);
        setCurrentPage(shown);
        invalidate();
    }
    endResetModel();
}

bool PlaylistPageFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QRegExp pattern = filterRegExp();
    if (pattern.pattern().isEmpty())
        return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
    QAbstractItemModel *source = sourceModel();
    if (!source)
        return false;
    bool ok = false;
    const uint id = source->index(sourceRow, 0, sourceParent).data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
    const auto found = ok ? m_pages.find(id) : m_pages.end();
    // Hidden playlists have no entry, and neither do rows added since the last pagination, so both
    // stay out of the page.
    if (found == m_pages.end())
        return false;
    // The whole text must match, so page 1 does not let in the rows of page 12.
    return pattern.exactMatch(QString::number(found->second));
}
