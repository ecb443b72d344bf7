/*
 * Picks how a table cell is drawn by the type of its display value: a ProgressVariant goes to
 * paintProgressVariant, anything else to the standard item drawing.
 */
#include "syncview/controllersyncdelegate.h"

#include "files/progressvariant.h"
#include "gui_kit/progressvariantpainter.h"

void ControllerSyncDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QVariant value = index.data(Qt::DisplayRole);
    if (value.userType() == qMetaTypeId<ProgressVariant>()) {
        paintProgressVariant(value, painter, option);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}
