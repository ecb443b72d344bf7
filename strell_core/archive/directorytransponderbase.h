#pragma once

#include "archive/directorybase.h"
#include "archive/objecttransponder.h"

// The listener of a stored directory object. Besides the object's own change signal it carries
// the per-entry signal a directory emits when an entry moves: the entry's array and id with its
// new and old order key.
class DirectoryTransponderBase : public Archive::ObjectTransponder
{
    Q_OBJECT

public:
    DirectoryTransponderBase(Archive::ArrayId arrayId, Archive::ObjectId objectId, int databaseId = 0,
                             QObject *parent = nullptr);
    ~DirectoryTransponderBase() override;

Q_SIGNALS:
    void objectChanged(Archive::ArrayId arrId, Archive::ObjectId objId, decimal newNum, decimal oldNum);
};
