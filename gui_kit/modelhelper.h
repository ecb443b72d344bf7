#pragma once

class QAbstractItemModel;
class bitvector;

// Second base of table models that change many rows at once: announces the changed rows as few
// dataChanged signals as there are runs of consecutive rows.
class ModelHelper
{
public:
    explicit ModelHelper(QAbstractItemModel *model);
    virtual ~ModelHelper();

    // One dataChanged per run of set rows, over the columns; -1 as first column means 0, as last
    // column the model's last one. Rows at or beyond the row count are left out.
    void emitRowsChanged(const bitvector &rows, int firstColumn = -1, int lastColumn = -1) const;

private:
    QAbstractItemModel *m_model;
};
