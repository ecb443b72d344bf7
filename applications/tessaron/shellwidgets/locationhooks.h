#pragma once

#include "shellwidgets/strellapp.h"

#include "platform/sharedclientrecord.h"

#include <QString>
#include <QUuid>

#include <functional>

class LocationLogin;
class MessageHandler;
class ProgressReporter;
class QWidget;

// What the main program does for a show location in the application core's hooks that is not
// the model's own business: the change signals it follows, the checks made while a location
// opens, its part of the crash record, and the image choosers the editors share. The root
// objects and the content of a new location are the model's (ShowDatabase::createRootObjects,
// LocationContent::createDefaultContent). GUI thread only.
namespace LocationHooks {

// The file suffix of locations.
QString fileSuffix();

// One row per followed array or object, in connection order, each naming a change slot of the
// application object in the SLOT() form.
StrellApp::ArchiveSignalTable archiveSignalTable();

// Results of validateProject, as the application core reads them.
enum ValidationResult : int {
    Valid = 0,
    Abandoned = 2,
    ValidEdited = StrellApp::ValidatedWithEdits,
    TakenOver = StrellApp::ValidationLockTakenOver
};

// The checks of an open, in order, on the database being opened and inside its open edit
// context: the login when the location has users, the resource store of the working folder, the
// imported projects (into the store's pending entry), invalid panorama content, the playlist
// order of old files, the controller logins accepted by a run that ended before a save.
// Abandoned when the login is declined, a project does not load (the reason went to handler) or
// the invalid content is kept; ValidEdited when a project reference was located, revised or
// folded, invalid content was removed or logins were restored, so the open leaves the location
// modified; Valid otherwise. TakenOver when lockTakenOver says, after the login or after the
// checks, that another instance broke the lock of the working folder: then no project is loaded
// into the folder or removed from it.
int validateProject(LocationLogin &login, const std::function<bool()> &lockTakenOver, const QString &filePath,
                    const QString &workingFolder, int databaseId, quint16 fileFormatVersion, ProgressReporter *progress,
                    MessageHandler &handler);

// The location's file now holds what its open restored: the controller logins kept for a run
// that ends before a save are forgotten.
void locationSaved(const QUuid &uuid);

// The main program's part of the crash record.
SharedClientRecord::Identity crashIdentity();
// Both do nothing without a record (the crash client did not set one up).
void writeCrashIdentity(unsigned char *record);
void updateCrashInfo(unsigned char *record, const QString &workingFolder, const QUuid &uuid);

// Open-file dialogs for a background image, remembering the last choice under their own key.
// Empty when cancelled.
QString getOverrideBackgroundImage(QWidget *parent);
QString getPanoramaBackgroundImage(QWidget *parent);

} // namespace LocationHooks
