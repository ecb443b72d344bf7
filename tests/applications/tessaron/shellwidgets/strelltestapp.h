/*
 * Gives tests a StrellApp whose hooks answer from plain public fields, while many of them also
 * append a line to one string list. A test sets the fields, starts an open, save or close, and
 * then compares the list to see which hooks ran and in what order. Two signals of the base class
 * go into the same list, so their place among the hook calls can be checked as well. The fields
 * keep their values from one action to the next until reset() is called. Two free functions add a
 * user to a database, one inside an edit the caller has open and one as an edit of its own.
 */
#pragma once

// The program over the show location that the application-core tests run: the real StrellApp,
// with every hook call recorded.

#include "shellwidgets/strellapp.h"

#include "location/archiveproject.h"

#include "location/tessaronproject.h"
#include "model/messagehandler.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "model/user.h"

#include "archive/archive_exception.h"
#include "archive/arraychangesignal.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "archive/edittransaction.h"
#include "files/loadparameters.h"
#include "files/progressreporter.h"

#include <QFileInfo>
#include <QStringList>
#include <QThread>

#include <functional>

#include <memory>

// Adds one user in the calling thread's open edit context.
inline void addUser(int databaseId)
{
    Archive::ObjectId id = Archive::ObjectId(-1);
    Archive::addObject(Vesk::ShowArray::User, id, Archive::ObjectPtr<>(new Vesk::User), databaseId);
}

// One committed edit that adds a user.
inline void commitNewUser(int databaseId)
{
    // The transaction is opened first because addUser() needs an open edit, and commit() comes
    // last so that the user is part of what is committed.
    Archive::EditTransaction transaction(databaseId);
    addUser(databaseId);
    transaction.commit();
}

// A program over the show location that records every hook call, and the path and version
// signals, in one ordered log. Database ids are logged as "db" (any location) or -1.
class TestApp : public StrellApp
{
    Q_OBJECT

public:
    TestApp(int &argc, char **argv)
        : StrellApp(argc, argv)
    {
        // Only the file name is logged, so the log does not depend on the folder a test works in:
        // /tmp/x/show.tsn gives projectPathChanged(show.tsn), and an empty path gives
        // projectPathChanged(). Signals sent while the base constructor runs come before this
        // connection and are not logged.
        connect(this, &StrellApp::projectPathChanged, this, [this](const QString &path) {
            calls << QStringLiteral("projectPathChanged(%1)").arg(QFileInfo(path).fileName());
        });
        connect(this, &StrellApp::projectVersionChanged, this,
                [this](const SoftwareVersion &) { calls << QStringLiteral("projectVersionChanged"); });
    }

    using StrellApp::showArchiveError;

    // Puts every field below back to the value it has in a new object. A field added there needs a
    // line here too, or its value carries over into the next test.
    void reset()
    {
        calls.clear();
        backups = 0;
        allowSave = true;
        validation = 0;
        format = Archive::currentFormatVersion;
        maximumVersion = Archive::currentFormatVersion;
        // The old reporter is deleted here, so a pointer taken from progressReporter() earlier
        // must not be used after reset().
        progress = std::make_unique<ProgressReporter>();
        edits = 0;
        editThreadsOk = true;
        usersChanged = 0;
        failOpening = false;
        beforeSave = nullptr;
    }

    QStringList calls;
    unsigned backups = 0;
    bool allowSave = true;
    int validation = 0;
    // Only what formatVersion() answers. saveDatabaseCopy() does not read it and writes in
    // currentFormatVersion whatever is set here.
    quint16 format = Archive::currentFormatVersion;
    quint16 maximumVersion = Archive::currentFormatVersion;
    // Owned here; the hook hands out the bare pointer. It may be emptied to run without a
    // reporter, which projectOpened() allows for.
    std::unique_ptr<ProgressReporter> progress = std::make_unique<ProgressReporter>();
    int edits = 0;
    bool editThreadsOk = true;
    int usersChanged = 0;
    bool failOpening = false;
    // Called as a save is allowed, with the project whose folder is about to be packed.
    std::function<void(ArchiveProject *)> beforeSave;

public Q_SLOTS:
    // archiveSignalTable() names this slot as a string, so a changed name or parameter still
    // compiles but no longer connects.
    void onUsersChanged(const Archive::ArrayChangeSignal &) { ++usersChanged; }

protected:
    static QString db(int id) { return id == -1 ? QStringLiteral("-1") : QStringLiteral("db"); }

    void modifiedChanged(bool modified) override
    {
        calls << QStringLiteral("modifiedChanged(%1)").arg(modified ? "true" : "false");
    }
    ProgressReporter *progressReporter() override { return progress.get(); }
    QString fileSuffix() const override { return QStringLiteral("tsn"); }
    ArchiveProject *createProject(bool keepWorkingFolder) override
    {
        calls << QStringLiteral("createProject(%1)").arg(keepWorkingFolder ? "true" : "false");
        return new TessaronProject(keepWorkingFolder);
    }
    // The path is put together exactly as in saveDatabaseCopy(), so that a saved copy is found
    // when its folder is opened. The two must change together.
    Archive::LoadParameters databaseFileInfo(const QString &workingFolder, bool openExisting) override
    {
        Archive::LoadParameters header;
        header.path = workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName();
        header.openExisting = openExisting;
        header.maximumVersion = maximumVersion;
        header.header = SoftwareVersion::current().toByteArray();
        return header;
    }
    int openDatabase() override { return Vesk::ShowDatabase::create(); }
    SoftwareVersion savedSoftwareVersion(const Archive::LoadParameters &header) override
    {
        return SoftwareVersion::fromByteArray(header.header);
    }
    quint16 formatVersion() const override { return format; }
    unsigned backupsToKeep() const override { return backups; }
    void saveDatabaseCopy(const QString &workingFolder, const QUuid &uuid, int databaseId) override
    {
        calls << QStringLiteral("saveDatabaseCopy");
        Archive::saveDatabaseAs(workingFolder + QLatin1Char('/') + TessaronProject::databaseFolderName(),
                                Archive::currentFormatVersion, 0, 2, uuid, databaseId);
    }
    ArchiveSignalTable archiveSignalTable() const override
    {
        return {{Vesk::ShowArray::User, quint32(-1), SLOT(onUsersChanged(Archive::ArrayChangeSignal))}};
    }
    // Every location holds one user, so that its file records the format version it was written in.
    void createRootObjects(int id) override
    {
        calls << QStringLiteral("createRootObjects(%1)").arg(db(id));
        // The count keeps a database that already has a user from getting a second one. The hook
        // must run inside an open edit, because addUser() opens none.
        if (Archive::objectCount(Vesk::ShowArray::User, id) == 0)
            addUser(id);
    }
    void createDefaultContent(int id, const QUuid &) override
    {
        calls << QStringLiteral("createDefaultContent(%1)").arg(db(id));
    }
    // With validation at 0 nothing is reported; any other value sends one message to the handler
    // and is returned unchanged.
    int validateProject(const QString &, const QString &, int id, quint16, ProgressReporter *,
                        MessageHandler &handler) override
    {
        calls << QStringLiteral("validateProject(%1)").arg(db(id));
        if (validation != 0)
            handler.message(QStringLiteral("invalid"));
        return validation;
    }
    bool canSave(const QString &path, ArchiveProject *project) override
    {
        calls << QStringLiteral("canSave(%1)").arg(QFileInfo(path).fileName());
        // The callback runs even if allowSave is false, and before allowSave is read, so it can
        // still change the answer. What it causes is logged after the canSave line.
        if (beforeSave)
            beforeSave(project);
        return allowSave;
    }
    void updateCrashInfo(const QString &workingFolder, const QUuid &uuid) override
    {
        // Only an empty folder together with a null id is logged as updateCrashInfo(); if either
        // one is set, the entry reads updateCrashInfo(location).
        calls << QStringLiteral("updateCrashInfo(%1)")
                     .arg(workingFolder.isEmpty() && uuid.isNull() ? QString() : QStringLiteral("location"));
    }
    void projectOpened(int id, ProgressReporter *progress) override
    {
        // Logged before the throw, so an opening that fails still shows this call.
        calls << QStringLiteral("projectOpened(%1)").arg(db(id));
        if (failOpening) {
            // Fails half-way, with a stage of its own still pushed.
            if (progress)
                progress->pushStage(4);
            throw Archive::archive_exception(16, -1, -1, id);
        }
    }
    void projectClosing(int id, ProgressReporter *) override
    {
        calls << QStringLiteral("projectClosing(%1)").arg(db(id));
    }
    void currentProjectChanged(int id) override { calls << QStringLiteral("currentProjectChanged(%1)").arg(db(id)); }
    void archiveEdited() override
    {
        ++edits;
        // thread() is the thread this object lives in. One call from another thread leaves the
        // flag false until reset(), even if later calls come from the right one.
        if (QThread::currentThread() != thread())
            editThreadsOk = false;
    }
};

