#pragma once

#include "archive/objectbase.h"
#include "archive/objecttag.h"

#include <QString>

class QAbstractItemModel;
class QItemSelectionModel;
class QObject;
class QSortFilterProxyModel;
class QWidget;

// One kind of item the media library shows: it supplies the item model, the filter and
// selection models, the root folder and the kind's own actions.
class MediaLibraryWidgetMediaType
{
public:
    virtual ~MediaLibraryWidgetMediaType();

    virtual MediaLibraryWidgetMediaType *clone() const = 0;
    // The text of the kind's root crumb.
    virtual QString name() const = 0;
    virtual Archive::ObjectId rootFolder() const = 0;
    virtual QAbstractItemModel *sourceModel(QObject *parent) = 0;
    virtual QSortFilterProxyModel *createFilterModel(QAbstractItemModel *source, QObject *parent) = 0;
    virtual QItemSelectionModel *createSelectionModel(QAbstractItemModel *filter) = 0;
    virtual void reserved();
    // The New/Import button, for the folder shown.
    virtual void create(Archive::ObjectId folderId, QWidget *parent) = 0;
    // "Replace..." for one item.
    virtual void replace(Archive::ObjectId objectId, QWidget *parent);
    // "Edit..." for one item.
    virtual void edit(const Archive::ObjectTag &tag, QWidget *parent);
};
