#pragma once

#include "archive/objectptr.h"
#include "archive/transponder.h"

#include <QMetaType>

namespace Archive {

// What one commit did to one object: a null new version means removed, a null previous
// version added or restored.
class ObjectChangeSignal : public Transponder::Signal
{
public:
    ObjectChangeSignal() = default;
    ObjectChangeSignal(qint32 databaseId, qint32 arrayId, qint32 objectId, ObjectPtr<> newVersion,
                       ObjectPtr<> previousVersion)
        : databaseId(databaseId)
        , arrayId(arrayId)
        , objectId(objectId)
        , newVersion(std::move(newVersion))
        , previousVersion(std::move(previousVersion))
    {
    }

    qint32 databaseId = -1;
    qint32 arrayId = -1;
    qint32 objectId = -1;
    ObjectPtr<> newVersion;
    ObjectPtr<> previousVersion;
};

} // namespace Archive

Q_DECLARE_METATYPE(Archive::ObjectChangeSignal)
