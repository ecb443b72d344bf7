#pragma once

#include <QAbstractItemModel>
#include <QStringList>

// The display texts of a model's top-level rows in column 0, in row order.
inline QStringList rowTexts(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, 0).data().toString();
    return texts;
}
