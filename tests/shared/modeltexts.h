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

// The display texts of every row of a tree model in column 0, depth first, each indented by two
// spaces per level below the top.
inline QStringList treeTexts(const QAbstractItemModel &model, const QModelIndex &parent = QModelIndex(),
                             const QString &indent = QString())
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        texts << indent + index.data().toString();
        texts << treeTexts(model, index, indent + QStringLiteral("  "));
    }
    return texts;
}
