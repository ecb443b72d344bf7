/*
 * Adds the canvas size to the display text and passes other roles through unchanged. The panorama
 * is looked up anew on each call, so no size is kept here.
 */
#include "panorama/panoramadimensionsproxymodel.h"

#include "gui_kit/archiveobjectmodel.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"
#include "panorama/showdatabaseopen.h"

#include "archive/databases.h"
#include "archive/objectaccess.h"

PanoramaDimensionsProxyModel::PanoramaDimensionsProxyModel(const char *format, QAbstractItemModel *source,
                                                           QObject *parent)
    : QIdentityProxyModel(parent), m_format(QString::fromLatin1(format))
{
    setSourceModel(source);
}

QVariant PanoramaDimensionsProxyModel::data(const QModelIndex &index, int role) const
{
    const QVariant text = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return text;
    QSize size(0, 0);
    bool ok = false;
    const uint id = index.data(ArchiveObjectModel::ObjectIdRole).toUInt(&ok);
    // The lookup needs both a readable id and an open show database; failing either, the size
    // stays 0 x 0.
    if (ok && showDatabaseOpen()) {
        const Archive::ObjectPtr<Vesk::Panorama> panorama =
            Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(id), 0);
        if (panorama)
            size = panorama->size();
    }
    // With "    (%1x%2)", a row "Main" of 1920 by 1080 becomes "Main    (1920x1080)".
    return text.toString() + m_format.arg(size.width()).arg(size.height());
}
