#include "archive/directorytransponderbase.h"

DirectoryTransponderBase::DirectoryTransponderBase(Archive::ArrayId arrayId, Archive::ObjectId objectId,
                                                   int databaseId, QObject *parent)
    : Archive::ObjectTransponder(arrayId, objectId, databaseId, parent)
{
    // The signal's argument types by the names it declares them with, for queued connections.
    static const int metaType = qRegisterMetaType<decimal>("decimal");
    Q_UNUSED(metaType);
    Archive::registerArchiveMetaTypes();
}

DirectoryTransponderBase::~DirectoryTransponderBase() = default;
