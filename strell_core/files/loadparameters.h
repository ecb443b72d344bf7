#pragma once

#include "streams/productconstants.h"

#include <QByteArray>
#include <QString>

#include <functional>

class ProgressReporter;

namespace Archive {

// What Database::load is asked to read, and what it found.
struct LoadParameters
{
    // The stream file or the database folder.
    QString path;
    // The newest format version accepted; a newer file fails with version_exception.
    quint16 maximumVersion = currentFormatVersion;
    // False starts a new database at the path instead of reading it.
    bool openExisting = true;
    // Installed as the database's after-commit hook when set.
    std::function<void(qint32 databaseId)> afterCommitHook;
    // One step per array; loading stops with error 5 when its cancel flag is set.
    ProgressReporter *progress = nullptr;

    // Out: the format version of the data read (in the folder form the highest over the arrays).
    quint16 versionRead = 0;
    // In: the header block the database writes into what it saves. Out: the one found.
    QByteArray header;
};

} // namespace Archive
