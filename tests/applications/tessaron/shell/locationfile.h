#pragma once

// A location file written outside the program, as another copy of it would have saved it: a show
// database, with its fixed objects when asked, edited by shape inside one transaction.

#include "location/tessaronproject.h"
#include "model/showdatabase.h"

#include "archive/archive.h"
#include "archive/databases.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "streams/productconstants.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

// The path written, or empty when it could not be. With a non-empty from, the database is saved
// in its binary form (where values are stored as Qt writes them) and every occurrence of from in
// its files is replaced by to, so damage can be put in; empty when from occurs nowhere.
inline QString writeLocationFile(const QString &path, const std::function<void(int db)> &shape, bool fixedObjects,
                                 const QByteArray &from = QByteArray(), const QByteArray &to = QByteArray())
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
    const QString folder = project.folderPath() + QLatin1Char('/') + TessaronProject::databaseFolderName();
    Archive::saveDatabaseAs(folder, Archive::currentFormatVersion, from.isEmpty() ? 0 : 1, 2, uuid, db);
    Archive::deleteDatabase(db);
    if (!from.isEmpty()) {
        int replaced = 0;
        QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadWrite))
                return QString();
            QByteArray bytes = file.readAll();
            if (!bytes.contains(from))
                continue;
            bytes.replace(from, to);
            ++replaced;
            if (!file.seek(0) || file.write(bytes) != bytes.size())
                return QString();
        }
        if (replaced == 0)
            return QString();
    }
    return project.save(path) ? path : QString();
}
