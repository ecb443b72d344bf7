#pragma once

// A location file written outside the program, as another copy of it would have saved it: a show
// database, with its fixed objects when asked, edited by shape inside one transaction.

#include "app/location/tessaronproject.h"
#include "model/showdatabase.h"

#include "archive/archive.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"

#include <QTemporaryDir>
#include <QUuid>

#include <functional>

// The path written, or empty when it could not be.
inline QString writeLocationFile(const QString &path, const std::function<void(int db)> &shape, bool fixedObjects)
{
    QTemporaryDir scratch;
    const QUuid uuid = QUuid::createUuid();
    TessaronProject project(false);
    if (!project.create(uuid, QString()))
        return QString();
    project.setUuid(uuid);
    const int db = Vesk::ShowDatabase::create();
    Archive::LoadParameters start;
    start.path = scratch.filePath(QStringLiteral("archive.suld"));
    start.openExisting = false;
    writeVersionHeader(start.header);
    Archive::loadDatabase(start, db);
    if (fixedObjects)
        Vesk::ShowDatabase::ensureFixedObjects(db);
    if (shape) {
        Archive::EditTransaction transaction(db);
        shape(db);
        transaction.commit();
    }
    Archive::saveDatabaseAs(project.folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName(),
                            Archive::currentFormatVersion, 0, 2, uuid, db);
    Archive::deleteDatabase(db);
    return project.save(path) ? path : QString();
}
