/*
 * Connects the application core to this program's show database. The signal table maps archive
 * arrays and single objects to slots by name, and validateProject runs the checks of an open,
 * asking lockTakenOver before and after them because login and checks can wait for the user.
 * Controller logins restored there reach the file only with a save, so locationSaved has to follow
 * a successful save, not precede it. The other functions fill the crash record and choose images.
 * The namespace keeps no state of its own: what lasts is in the database, the project store and
 * the accepted logins.
 */
#include "shellwidgets/locationhooks.h"

#include "location/tessaronproject.h"
#include "model/acceptedlogins.h"
#include "model/draftelprojectstore.h"
#include "model/locationcontent.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "shellwidgets/locationlogin.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "archive/editing.h"
#include "settings/filechooser.h"
#include "streams/productconstants.h"

#include <QCoreApplication>
#include <QWidget>

namespace LocationHooks {

namespace {

using namespace Vesk::ShowArray;

// Fills the index column of the rows that follow a whole array; the other rows give the index of a
// single object there.
constexpr quint32 WholeArray = quint32(-1);
constexpr int FindError = 12;

// The leading 1 is what SLOT() puts before a signature. Such a connection is matched by text at
// run time, so a renamed slot or a changed parameter type still compiles and then fails to
// connect.
const char *const ObjectChange = "1onObjectChange(const Archive::ObjectChangeSignal &)";
const char *const UiStateChange = "1onUiStateChange(const Archive::ObjectChangeSignal &)";

QString chooseImage(QWidget *parent, const QString &key)
{
    const FileDialogSetting setting{key, QStandardPaths::PicturesLocation, QString()};
    const QString filter = caseInsensitiveFilter(
        QCoreApplication::translate("TessaronApp", "Image Files (*.png *.jpg *.jpeg *.bmp)"));
    return getOpenFileNameRemembered(parent, setting, QString(),
                                     QCoreApplication::translate("TessaronApp", "Select an image"), {filter}, filter);
}

// A database without the store object leaves validateProject with an exception, not with
// Abandoned, as nothing there catches it.
void initialiseResourceStore(const QString &workingFolder, int databaseId)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::editObject(UsageTracker, Vesk::FixedObject::ResourceManager, databaseId);
    if (!store)
        throw Archive::archive_exception(FindError, qint32(Vesk::FixedObject::ResourceManager), qint32(UsageTracker),
                                         databaseId);
    store->initialise(workingFolder, databaseId);
}

} // namespace

QString fileSuffix()
{
    return Product::locationExtension();
}

StrellApp::ArchiveSignalTable archiveSignalTable()
{
    return {
        {Misc, 0, ObjectChange},
        {Misc, 2, ObjectChange},
        {Misc, 3, "1onPlaylistDirectoryChange(const Archive::ObjectChangeSignal &)"},
        {UserInterfaceState, 0, UiStateChange},
        {UserInterfaceState, 1, UiStateChange},
        {UserInterfaceState, 2, UiStateChange},
        {Project, WholeArray, "1onProjectsArrayChange(const Archive::ArrayChangeSignal &)"},
        {Panorama, WholeArray, "1onPanoramaArrayChange(const Archive::ArrayChangeSignal &)"},
        {MediaClip, WholeArray, "1onMediaClipArrayChange(const Archive::ArrayChangeSignal &)"},
        {ObjectFolder, WholeArray, "1onObjectFolderArrayChange(const Archive::ArrayChangeSignal &)"},
        {Playlist, WholeArray, "1onPlaylistArrayChange(const Archive::ArrayChangeSignal &)"},
        {Schedule, WholeArray, "1onScheduleArrayChange(const Archive::ArrayChangeSignal &)"},
        {PanoramaContent, WholeArray, "1onPanoramaContentsArrayChange(const Archive::ArrayChangeSignal &)"},
        {MediaResources, WholeArray, "1onMediaResourceArrayChange(const Archive::ArrayChangeSignal &)"},
        {User, WholeArray, "1onUserArrayChange(const Archive::ArrayChangeSignal &)"},
    };
}

int validateProject(LocationLogin &login, const std::function<bool()> &lockTakenOver, const QString &filePath,
                    const QString &workingFolder, int databaseId, quint16 fileFormatVersion, ProgressReporter *progress,
                    MessageHandler &handler)
{
    // The user count is tested first, so login() is not called at all for a location without
    // users.
    if (Archive::objectCount(User, databaseId) > 0 && !login.login(databaseId))
        return Abandoned;
    // The login waited in a loop of its own: another instance may have broken the lock
    // meanwhile, and the project copies in the folder are its own now.
    const auto takenOver = [&] { return lockTakenOver && lockTakenOver(); };
    // Asked before check() runs, so that no project is loaded into a folder that now belongs to
    // another instance.
    if (takenOver())
        return TakenOver;
    // A lambda, so that its early returns still reach the second lock test below; returning from
    // the function directly would skip abandonPending().
    const auto check = [&] {
        initialiseResourceStore(workingFolder, databaseId);
        bool edited = false;
        if (!DraftelProjectStore::instance()->loadProjectsOfLocation(databaseId, filePath, workingFolder, progress,
                                                                      handler, &edited))
            return Abandoned;
        bool cleaned = false;
        // Two answers come back: false when the invalid content is kept, which abandons the open,
        // and cleaned when some was removed, which makes the result ValidEdited.
        if (!Vesk::LocationContent::cleanInvalidContent(databaseId, nullptr, &cleaned))
            return Abandoned;
        // This step reports nothing back, so reordering playlists does not by itself make the
        // result ValidEdited.
        Vesk::LocationContent::upgradePlaylistOrder(databaseId, fileFormatVersion);
        // Controller logins accepted after the last save, when the program ended without saving.
        const bool restored = Vesk::AcceptedLogins::restore(Archive::databaseUuid(databaseId), databaseId);
        // What the checks changed is kept only once saved; otherwise every open would do it again.
        return edited || cleaned || restored ? ValidEdited : Valid;
    };
    // Held back until the lock is asked again, because TakenOver replaces any result of the
    // checks, Abandoned included.
    const int result = check();
    // So may a box of the checks (a project to locate, content moved or invalid): what they
    // loaded stays in the folder.
    if (takenOver()) {
        DraftelProjectStore::instance()->abandonPending();
        return TakenOver;
    }
    return result;
}

// validateProject restores the logins by the uuid of the database, so the uuid given here must be
// that same one.
void locationSaved(const QUuid &uuid)
{
    Vesk::AcceptedLogins::forget(uuid);
}

SharedClientRecord::Identity crashIdentity()
{
    SharedClientRecord::Identity identity;
    identity.shortName = Product::applicationName();
    identity.fullName = Product::fullProductName();
    identity.brandName = Product::brandName();
    identity.fileSuffix = fileSuffix();
    identity.archiveMember = TessaronProject::databaseFolderName();
    identity.version = Product::softwareVersion();
    identity.buildNumber = buildNumber();
    identity.projectTag = SharedClientRecord::tag("Suld");
    return identity;
}

void writeCrashIdentity(unsigned char *record)
{
    if (record)
        SharedClientRecord::writeIdentity(record, crashIdentity());
}

// Kept apart from the identity, which does not depend on a location, while folder and uuid belong
// to the one that is open.
void updateCrashInfo(unsigned char *record, const QString &workingFolder, const QUuid &uuid)
{
    if (record)
        SharedClientRecord::writeProject(record, workingFolder, uuid);
}

QString getOverrideBackgroundImage(QWidget *parent)
{
    return chooseImage(parent, QStringLiteral("File/LastOverrideBackground"));
}

QString getPanoramaBackgroundImage(QWidget *parent)
{
    return chooseImage(parent, QStringLiteral("File/LastPanoramaBackground"));
}

} // namespace LocationHooks
