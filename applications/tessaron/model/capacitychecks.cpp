/*
 * Compares the free places of one array in database 0 with the number of objects about to be
 * created, and explains a refusal in a message box. Each check follows the same path, from the
 * count through the comparison to refuse() with translated texts. Nothing is reserved, so an
 * answer holds only until the next object is created.
 */
#include "model/capacitychecks.h"

#include "model/showdatabaselayout.h"
#include "utils/messageprompt.h"

#include "archive/databases.h"

#include <QCoreApplication>

namespace VeskOperations {

namespace {

// The texts are looked up in the translations under this context; with another name they would no
// longer be found there.
const char *const Context = "VeskOperations";

// A capacity of 100 with 97 objects gives 3, so a request for 3 passes and one for 4 is refused.
qint64 freeCount(Archive::ArrayId array)
{
    return Archive::arrayCapacity(array, 0) - Archive::objectCount(array, 0);
}

// A count of 0 or more replaces %n and selects the plural form; the default of -1 stands for a
// text without a number.
QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate(Context, text, nullptr, n);
}

void refuse(QObject *parent, const QString &text, const QString &informativeText)
{
    MessagePrompt::show(parent, QString(), text, informativeText);
}

} // namespace

bool checkMediaCapacity(int count)
{
    const qint64 free = freeCount(Vesk::ShowArray::MediaClip);
    if (free >= count)
        return true;
    // A full array gets its own sentence, so the user is not told that 0 more can be added. The
    // cast cannot overflow upwards, because free is below count here and count is an int.
    refuse(nullptr, tr("There is insufficient capacity to add this media."),
           free < 1 ? tr("The limit has been reached.")
                    : tr("You can only add %n more piece(s) of media in this location file.", int(free)));
    return false;
}

bool checkFolderCapacity(int count)
{
    const qint64 free = freeCount(Vesk::ShowArray::ObjectFolder);
    if (free >= count)
        return true;
    refuse(nullptr, tr("There is insufficient capacity to create these folders."),
           tr("You can only create %n more folder(s) in this location file.", int(free)));
    return false;
}

bool checkPanoramaCapacity(int count, QObject *parent)
{
    const qint64 free = freeCount(Vesk::ShowArray::Panorama);
    if (free >= count)
        return true;
    refuse(parent, tr("There is insufficient capacity to create panorama."),
           tr("You can only create %n more panorama(s).", int(free)));
    return false;
}

bool checkContentInstanceCapacity(int count)
{
    const qint64 free = freeCount(Vesk::ShowArray::PanoramaContent);
    if (free >= count)
        return true;
    refuse(nullptr, tr("There is insufficient capacity to create these panorama content instances."),
           tr("You can only create %n more panorama content instance(s) in this location file.", int(free)));
    return false;
}

bool checkPlaylistCapacity(int count, bool report)
{
    // The other counting checks let a count of 0 through while the array is not over its capacity;
    // here it fails before anything is counted or shown.
    if (count <= 0)
        return false;
    const qint64 free = freeCount(Vesk::ShowArray::Playlist);
    if (free >= count)
        return true;
    // The number is put in with arg() and not as %n, so this text has no plural forms.
    if (report)
        refuse(nullptr, tr("There is insufficient capacity to create these playlists."),
               tr("You can only create %1 more playlists in this location file.").arg(free));
    return false;
}

bool checkUserCapacity(int count, QObject *parent)
{
    const qint64 free = freeCount(Vesk::ShowArray::User);
    if (free >= count)
        return true;
    refuse(parent, tr("There is insufficient capacity to create user."),
           tr("You can only create %n more user(s).", int(free)));
    return false;
}

bool checkImportCapacity(int count, QObject *parent)
{
    // Imported projects take their places in the Project array, so count is the number of
    // projects.
    const qint64 free = freeCount(Vesk::ShowArray::Project);
    if (free >= count)
        return true;
    refuse(parent, tr("There is insufficient capacity to import these projects."),
           tr("You can only create %n more projects(s).", int(free)));
    return false;
}

bool checkScheduleCapacity(QObject *parent)
{
    // No count is passed, as a schedule is made one at a time: the check fails when the array is
    // exactly full. The box then has no second text.
    if (Archive::objectCount(Vesk::ShowArray::Schedule, 0) != Archive::arrayCapacity(Vesk::ShowArray::Schedule, 0))
        return true;
    refuse(parent, tr("Schedule limit reached. This schedule will not be created."), QString());
    return false;
}

} // namespace VeskOperations
