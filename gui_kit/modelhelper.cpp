/*
 * Announces changed rows as one dataChanged signal per run, cut to the rows the model has.
 */
#include "gui_kit/modelhelper.h"

#include "utils/bitvector.h"

#include <QAbstractItemModel>

ModelHelper::ModelHelper(QAbstractItemModel *model)
    : m_model(model)
{
}

ModelHelper::~ModelHelper() = default;

void ModelHelper::emitRowsChanged(const bitvector &rows, int firstColumn, int lastColumn) const
{
    const int rowCount = m_model->rowCount();
    // A negative column stands for the first or the last one.
    const int first = firstColumn < 0 ? 0 : firstColumn;
    const int last = lastColumn < 0 ? m_model->columnCount() - 1 : lastColumn;
    if (last < first)
        return;
    rows.forEachRun([&](uint64_t begin, uint64_t end) {
        if (begin >= uint64_t(rowCount))
            return;
        // end is inclusive: with 10 rows, a run from 8 to 12 is sent as 8 to 9.
        const int lastRow = int(qMin(end, uint64_t(rowCount - 1)));
        Q_EMIT m_model->dataChanged(m_model->index(int(begin), first), m_model->index(lastRow, last));
    });
}
