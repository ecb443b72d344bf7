/*
 * Fills one array of a new location to a chosen count, asks the matching capacity check whether
 * more objects fit, and compares the answer and the message box with the expected ones. A Check
 * value in each data row selects the array, the kind of object to fill it with and the function to
 * call. A recording prompt takes the place of the real box, so the run needs no user and the test
 * can read the texts and the parent.
 */
#include "lx_objects/objectfolder.h"
#include "model/capacitychecks.h"
#include "model/mediaclip.h"
#include "model/playlist.h"
#include "model/project.h"
#include "model/schedule.h"
#include "model/showdatabase.h"
#include "model/showdatabaselayout.h"
#include "recordingprompt.h"
#include "showtesthelpers.h"

#include "archive/archive.h"

#include <QtTest>

#include <functional>

using namespace Vesk;

namespace {

// Playlist and PlaylistQuiet call the same function on the same array; they differ only in whether
// a refusal is reported.
enum class Check { Media, Folder, Playlist, PlaylistQuiet, Import, Schedule };

// Compared letter for letter with what the checks show, so a change of wording there must be
// repeated here.
const QString MediaFull = QStringLiteral("There is insufficient capacity to add this media.");
const QString FoldersFull = QStringLiteral("There is insufficient capacity to create these folders.");
const QString PlaylistsFull = QStringLiteral("There is insufficient capacity to create these playlists.");
const QString ImportFull = QStringLiteral("There is insufficient capacity to import these projects.");
const QString SchedulesFull = QStringLiteral("Schedule limit reached. This schedule will not be created.");

Archive::ArrayId arrayOf(Check check)
{
    switch (check) {
    case Check::Media:
        return ShowArray::MediaClip;
    case Check::Folder:
        return ShowArray::ObjectFolder;
    case Check::Playlist:
    case Check::PlaylistQuiet:
        return ShowArray::Playlist;
    case Check::Import:
        return ShowArray::Project;
    case Check::Schedule:
        return ShowArray::Schedule;
    }
    // Reached only by a value outside the enum. The switch has no default, which lets the compiler
    // warn when a new Check is not handled.
    return ShowArray::Misc;
}

// The caller takes ownership of the new object.
Archive::ObjectBase *makeFor(Archive::ArrayId array)
{
    switch (array) {
    case ShowArray::MediaClip:
        return new MediaClip;
    case ShowArray::ObjectFolder:
        return new ObjectFolder;
    case ShowArray::Playlist:
        return new Playlist;
    case ShowArray::Project:
        return new Project;
    // Any array not named above gets schedules, so a new Check on another array needs its own case
    // here.
    default:
        return new Schedule;
    }
}

// The widget a check is given to show its box over.
QObject *owner()
{
    // Only its address matters, because the recording prompt stores the pointer and compares
    // nothing else. A plain QObject is enough and can exist without a GUI application.
    static QObject widget;
    return &widget;
}

// The schedule check takes no count, as it asks about a single schedule; its rows carry a count of
// 1 that is not used.
bool run(Check check, int count)
{
    switch (check) {
    case Check::Media:
        return VeskOperations::checkMediaCapacity(count);
    case Check::Folder:
        return VeskOperations::checkFolderCapacity(count);
    case Check::Playlist:
        return VeskOperations::checkPlaylistCapacity(count, true);
    case Check::PlaylistQuiet:
        return VeskOperations::checkPlaylistCapacity(count, false);
    case Check::Import:
        return VeskOperations::checkImportCapacity(count, owner());
    case Check::Schedule:
        return VeskOperations::checkScheduleCapacity(owner());
    }
    return false;
}

} // namespace

// Lets the enum be stored in a QVariant, which the test data table needs for its Check column.
Q_DECLARE_METATYPE(Check)

class tst_CapacityChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void checks_data();
    void checks();
};

// Runs before every data row, not once, so each row starts from a location holding just its fixed
// objects.
void tst_CapacityChecks::init()
{
    ShowTest::openLocation();
}

void tst_CapacityChecks::cleanup()
{
    ShowTest::closeLocation();
}

void tst_CapacityChecks::checks_data()
{
    QTest::addColumn<Check>("check");
    QTest::addColumn<int>("stored");  // objects in the array, fixed ones included
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("text"); // empty: no box
    QTest::addColumn<QString>("informativeText");

    // The media rows put the limit at 200: 198 + 2 reaches it and passes, while 198 + 3 goes over
    // it and the box names the 2 that would still fit.
    QTest::newRow("media, 2 of 2 free") << Check::Media << 198 << 2 << true << QString() << QString();
    QTest::newRow("media, 3 with 2 free")
        << Check::Media << 198 << 3 << false << MediaFull
        << QStringLiteral("You can only add 2 more piece(s) of media in this location file.");
    QTest::newRow("media, none free") << Check::Media << 200 << 1 << false << MediaFull
                                      << QStringLiteral("The limit has been reached.");
    // Folders have a higher limit, 256, so 255 stored leave room for one.
    QTest::newRow("folders, last one") << Check::Folder << 255 << 1 << true << QString() << QString();
    QTest::newRow("folders, none free")
        << Check::Folder << 256 << 1 << false << FoldersFull
        << QStringLiteral("You can only create 0 more folder(s) in this location file.");
    QTest::newRow("playlists, 1 with 1 free") << Check::Playlist << 199 << 1 << true << QString() << QString();
    // 197 + 5 is 202, over the limit of 200; nothing is granted in part, and the text gives the 3
    // that are free.
    QTest::newRow("playlists, 5 with 3 free")
        << Check::Playlist << 197 << 5 << false << PlaylistsFull
        << QStringLiteral("You can only create 3 more playlists in this location file.");
    // Asking for no playlists is refused even in an empty array, and silently, since no limit was
    // met.
    QTest::newRow("playlists, count 0") << Check::Playlist << 0 << 0 << false << QString() << QString();
    QTest::newRow("playlists, not reported") << Check::PlaylistQuiet << 200 << 1 << false << QString() << QString();
    QTest::newRow("import, 4 with 4 free") << Check::Import << 196 << 4 << true << QString() << QString();
    QTest::newRow("import, 5 with 4 free") << Check::Import << 196 << 5 << false << ImportFull
                                           << QStringLiteral("You can only create 4 more projects(s).");
    QTest::newRow("schedules, 199") << Check::Schedule << 199 << 1 << true << QString() << QString();
    QTest::newRow("schedules, 200") << Check::Schedule << 200 << 1 << false << SchedulesFull << QString();
}

// Each check leaves the location as it was, passing or not, and shows its box over the
// widget it was given (the active window when it takes none).
void tst_CapacityChecks::checks()
{
    QFETCH(Check, check);
    QFETCH(int, stored);
    QFETCH(int, count);
    QFETCH(bool, passes);
    QFETCH(QString, text);
    QFETCH(QString, informativeText);

    const Archive::ArrayId array = arrayOf(check);
    {
        Archive::EditTransaction transaction(0);
        // Starts from the objects already there, so the fixed ones count towards the total. If
        // there were more of them than the row asks for, nothing would be added and the comparison
        // below would fail.
        for (int i = Archive::objectCount(array, 0); i < stored; ++i) {
            Archive::ObjectId id = Archive::NoObject;
            Archive::addObject(array, id, Archive::ObjectPtr<>(makeFor(array)), 0);
        }
        // Committed and closed before the check runs, so the check sees the stored objects and no
        // edit is open around it.
        transaction.commit();
    }
    QCOMPARE(Archive::objectCount(array, 0), stored);

    // Must exist before the check is called, as it is the installed prompt only during its
    // lifetime.
    RecordingPrompt prompt;
    QCOMPARE(run(check, count), passes);
    QCOMPARE(Archive::objectCount(array, 0), stored);
    // Covers both the rows that pass and those that are refused without a box.
    if (text.isEmpty()) {
        QCOMPARE(prompt.shown.size(), 0);
        return;
    }
    QCOMPARE(prompt.shown.size(), 1);
    QCOMPARE(prompt.shown.first().text, text);
    QCOMPARE(prompt.shown.first().informativeText, informativeText);
    // Only these two checks are handed a parent; for the others the box is expected to have none.
    const bool overOwner = check == Check::Import || check == Check::Schedule;
    QCOMPARE(prompt.shown.first().parent, overOwner ? owner() : nullptr);
}

QTEST_GUILESS_MAIN(tst_CapacityChecks)
#include "tst_capacitychecks.moc"
