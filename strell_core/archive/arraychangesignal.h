#pragma once

#include "archive/arrayobjectchange.h"
#include "archive/transponder.h"

#include <QMetaType>

#include <memory>

namespace Archive {

// What one commit changed in one array. Copies share the change set.
class ArrayChangeSignal : public Transponder::Signal
{
public:
    ArrayChangeSignal() = default;
    ArrayChangeSignal(qint32 databaseId, qint32 arrayId, std::shared_ptr<const ArrayChangeSet> changes)
        : databaseId(databaseId), arrayId(arrayId), changes(std::move(changes))
    {
    }

    qint32 databaseId = -1;
    qint32 arrayId = -1;
    std::shared_ptr<const ArrayChangeSet> changes;
};

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ArrayChangeSignal)
