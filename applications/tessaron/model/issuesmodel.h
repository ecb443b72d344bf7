#pragma once

#include "archive/objecttag.h"

#include <QAbstractListModel>

#include <vector>

namespace Vesk {

class AbstractIssueTracker;

// The issues list over the tracker's entries, one row per object in entry order. Rows keep only
// the tags: the name and texts are read from the tracker when asked for, so a row whose entry
// went since the last refresh shows nothing until the next one.
class IssuesModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        ObjectTagRole = Qt::UserRole + 1,
        NameRole = Qt::UserRole + 2,
        TargetTagRole = Qt::UserRole + 3,
    };

    // The tracker owns the model.
    explicit IssuesModel(AbstractIssueTracker *tracker);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Rebuilds the rows from the tracker's entries inside a model reset.
    void refresh();
    void clear();

private:
    struct Row
    {
        Archive::ObjectTag object;
        Archive::ObjectTag target;
    };

    AbstractIssueTracker *m_tracker;
    std::vector<Row> m_rows;
};

} // namespace Vesk
