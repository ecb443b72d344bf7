/*
 * Marks the objects that are open in tabs with a dot. data() reads the object id from the source
 * row, looks it up in the bound tab bar model and picks one of three shared icons, storing nothing
 * per row. The answer depends on the tabs as well as the source, so invalidate() has to announce a
 * change when the tab count or the current tab changes.
 */
#include "gui_kit/objectmanagementproxymodel.h"

#include "gui_kit/archiveobjectmodel.h"
#include "gui_kit/orviktabbarmodel.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

struct Dots
{
    QIcon empty;
    QIcon open;
    QIcon current;
};

QPixmap dot(const QRectF &rect, const QBrush &fill, const QColor &outline)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::transparent);
    if (!rect.isEmpty()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(fill);
        painter.setPen(outline);
        painter.drawEllipse(rect);
    }
    return pixmap;
}

// Built once, from the palette in force when the first panel appears.
const Dots &dots()
{
    static const Dots built = [] {
        const QPalette palette = QApplication::palette();
        Dots d;
        // A transparent pixmap of the same size as the dots, so a row without a tab reserves the
        // same room.
        d.empty = QIcon(dot(QRectF(), QBrush(), QColor()));
        d.open = QIcon(dot(QRectF(2, 2, 4, 4), palette.brush(QPalette::Mid), palette.color(QPalette::Mid)));
        d.current = QIcon(dot(QRectF(1, 1, 6, 6), palette.brush(QPalette::Link), palette.color(QPalette::Link)));
        return d;
    }();
    return built;
}

} // namespace

ObjectManagementProxyModel::ObjectManagementProxyModel(QObject *parent) : QIdentityProxyModel(parent)
{
    dots();
}

void ObjectManagementProxyModel::setTabBarModel(OrvikTabBarModel *model)
{
    if (m_tabBarModel)
        disconnect(m_tabBarModel, nullptr, this, nullptr);
    m_tabBarModel = model;
    if (model) {
        connect(model, &OrvikTabBarModel::tabCountChanged, this, &ObjectManagementProxyModel::invalidate);
        // The current dot moves with the current tab, not only with the number of tabs.
        connect(model, &OrvikTabBarModel::currentChanged, this, &ObjectManagementProxyModel::invalidate);
    }
    invalidate();
}

QVariant ObjectManagementProxyModel::data(const QModelIndex &index, int role) const
{
    // Without a tab bar model even the decoration comes from the source.
    if (role != Qt::DecorationRole || !m_tabBarModel)
        return QIdentityProxyModel::data(index, role);
    const QVariant id = QIdentityProxyModel::data(index, ArchiveObjectModel::ObjectIdRole);
    bool ok = false;
    // An id that doesn't convert to a number counts as an object without a tab.
    const uint objectId = id.toUInt(&ok);
    const int tab = ok ? m_tabBarModel->indexOfData(QVariant(objectId)) : -1;
    if (tab < 0)
        return dots().empty;
    return tab == m_tabBarModel->currentIndex() ? dots().current : dots().open;
}

void ObjectManagementProxyModel::invalidate()
{
    // An empty list has no index to name. The empty role list tells views that any role may have
    // changed.
    const int rows = rowCount();
    if (rows > 0)
        Q_EMIT dataChanged(index(0, 0), index(rows - 1, 0), {});
}
