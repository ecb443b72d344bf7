#pragma once

#include "archive/archive_exception.h"
#include "archive/directorybase.h"

// A directory whose ids name objects of type T in array N of a database. The stored form,
// ArchiveDirectory, is also an Archive::ObjectBase and lives in an array itself.
template <typename T, Archive::ArrayId N>
class Directory : public DirectoryBase
{
public:
    using ObjectType = T;
    static constexpr Archive::ArrayId arrayId = N;

    // Gives the entry at one key a new key; errors 31 when from is not used, 30 when to is.
    void move(decimal from, decimal to, qint32 databaseId)
    {
        switch (moveEntry(from, to)) {
        case MoveResult::Moved:
            return;
        case MoveResult::FromKeyNotUsed:
            throw Archive::archive_exception(31, -1, qint32(N), databaseId);
        case MoveResult::ToKeyUsed:
            throw Archive::archive_exception(30, qint32(idAt(from)), qint32(N), databaseId);
        }
    }
};
