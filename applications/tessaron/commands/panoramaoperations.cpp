/*
 * Gives the panorama commands their shared steps: choosing a free name, keeping the tab bar in the
 * stored view state, and working out panorama and background image sizes. Tab queries read the
 * view state and accept that it is missing, while changes go through editTabs, which throws in
 * that case. Closing a tab returns the index that reopening it needs, so a command has to keep
 * that value between its two steps. Image sizes are reported only after a trial decode.
 */
#include "commands/panoramaoperations.h"

#include "commands/copyname.h"
#include "model/panorama.h"
#include "model/panoramacontentinstance.h"
#include "model/panoramaviewstate.h"
#include "model/resourcemanager.h"
#include "model/showdatabaselayout.h"
#include "utils/messageprompt.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"
#include "files/boundedimagereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRectF>

#include <algorithm>

namespace PanoramaOperations {

namespace {

constexpr int FindError = 12;
// Enough pixels to prove that an image decodes; its size comes from the reader.
constexpr int ProbeSide = 64;

// For reading only; the result is null when the view state is not stored, which callers have to
// check.
Archive::ObjectPtr<Vesk::PanoramaViewState> tabState()
{
    return Archive::findObjectInContext(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
}

// Asking for the writable state is itself an edit, so callers that may have nothing to change
// check tabState first.
AbstractTabBarState &editTabs()
{
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state =
        Archive::editObject(Vesk::ShowArray::UserInterfaceState, Vesk::FixedObject::PanoramaViewState, 0);
    if (!state)
        throw Archive::archive_exception(FindError, qint32(Vesk::FixedObject::PanoramaViewState),
                                         qint32(Vesk::ShowArray::UserInterfaceState), 0);
    return *state;
}

// The store's file for uuid as a path inside its folder; empty unless the file's name, taken
// relative to the folder, is a bare name.
QString storedImagePath(const QUuid &uuid)
{
    const Archive::ObjectPtr<Vesk::ResourceManager> store =
        Archive::findObject(Vesk::ShowArray::UsageTracker, Vesk::FixedObject::ResourceManager, 0);
    if (!store || store->folderPath().isEmpty() || uuid.isNull())
        return QString();
    // Stored paths are kept cleaned.
    const QString folder = QDir::cleanPath(store->folderPath());
    QString name = store->fileName(uuid);
    const QString prefix = folder + QLatin1Char('/');
    // The store may give a full path or a bare name. With folder /data/img, both /data/img/a.png
    // and a.png end as /data/img/a.png, while sub/a.png still contains a slash and gives an empty
    // path.
    if (name.startsWith(prefix))
        name = name.mid(prefix.size());
    // Two dots are refused anywhere in the name, so a..png is turned down as well.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name.contains(QLatin1String("..")))
        return QString();
    return prefix + name;
}

} // namespace

// The getter decides which of a panorama's names is compared, so the result is unique among those
// names only.
QString makeUniqueName(const QString &name, NameGetter getter)
{
    QStringList names;
    Archive::TypedIterator<Vesk::Panorama> it(Archive::contextObjectIterator(Vesk::ShowArray::Panorama, 0));
    while (it.next())
        names << getter(it.current().get());
    return uniqueCopyName(name, names);
}

void openPanoramaTab(Archive::ObjectId panoramaId)
{
    AbstractTabBarState &tabs = editTabs();
    // The current tab count is the index just past the last tab, so the new tab goes to the end.
    tabs.insertTab(quint32(tabs.tabs().size()), qint32(panoramaId));
    tabs.setCurrentTab(qint32(panoramaId));
}

qint32 closePanoramaTab(Archive::ObjectId panoramaId)
{
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = tabState();
    // An unopened panorama leaves the view state untouched, so that it keeps its version.
    const qint32 index = state ? qint32(state->tabs().indexOf(qint32(panoramaId))) : -1;
    // The index was taken before the removal, so it is the place the tab had; -1 means that it was
    // not open.
    if (index >= 0)
        editTabs().removeTab(qint32(panoramaId));
    return index;
}

// Takes the result of closePanoramaTab. A negative index means there was no tab to bring back, and
// then the current tab stays as it is too.
void reopenPanoramaTab(Archive::ObjectId panoramaId, qint32 index)
{
    if (index < 0)
        return;
    AbstractTabBarState &tabs = editTabs();
    tabs.insertTab(quint32(index), qint32(panoramaId));
    tabs.setCurrentTab(qint32(panoramaId));
}

qint32 currentPanoramaTab()
{
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = tabState();
    return state ? state->currentTab() : -1;
}

void setCurrentPanoramaTab(qint32 panoramaId)
{
    const Archive::ObjectPtr<Vesk::PanoramaViewState> state = tabState();
    // Edits only for a real change to a tab that is open, so a repeated or outdated id leaves the
    // view state alone.
    if (state && state->currentTab() != panoramaId && state->tabs().contains(panoramaId))
        editTabs().setCurrentTab(panoramaId);
}

// Raises each side on its own to reach the far edge of the content. For a size of 1000 x 600 and
// one instance of 200 x 50 at (900, 100), the edges are 1100 and 150, so the result is 1100 x 600.
QSize clampSizeToContent(Archive::ObjectId panoramaId, const QSize &size)
{
    QRectF content;
    Archive::TypedIterator<Vesk::PanoramaContentInstance> it(
        Archive::objectIterator(Vesk::ShowArray::PanoramaContent, 0));
    while (it.next()) {
        const Vesk::PanoramaContentInstance &instance = *it.current();
        // Uniting with the initial null rectangle gives the other one, so the first instance needs
        // no special case.
        if (instance.panoramaId() == panoramaId)
            content = content.united(QRectF(instance.position(), QSizeF(instance.width(), instance.height())));
    }
    return QSize(std::max(size.width(), int(content.right())), std::max(size.height(), int(content.bottom())));
}

bool checkPanoramaSize(const QSize &size, const QString &title)
{
    // A side of exactly MaximumSide is still accepted. Past it the user is told here, so a caller
    // only has to stop.
    if (size.width() <= MaximumSide && size.height() <= MaximumSide)
        return true;
    MessagePrompt::show(nullptr, title,
                        QCoreApplication::translate("PanoramaOperations", "The new panorama dimensions are too large."),
                        QCoreApplication::translate("PanoramaOperations", "The maximum panorama dimensions are %1 x %2")
                            .arg(MaximumSide)
                            .arg(MaximumSide));
    return false;
}

QSize backgroundImageSize(const QUuid &uuid)
{
    const QString path = storedImagePath(uuid);
    return path.isEmpty() ? QSize() : backgroundImageSize(path);
}

// An invalid size stands for every failure: a side outside the reader's limits or an image that
// does not decode.
QSize backgroundImageSize(const QString &path)
{
    BoundedImageReader reader(path, BoundedImageReader::Pictures);
    const QSize size = reader.size();
    if (!BoundedImageReader::fitsImageSide(size))
        return QSize();
    // Decodes a small version but returns the full size. A 6400 x 16 image scales to 64 x 0, which
    // expandedTo lifts to 64 x 1 so that there is something to decode.
    return reader.read(size.scaled(ProbeSide, ProbeSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1))).isNull() ? QSize()
                                                                                                            : size;
}

Vesk::Panorama &editPanorama(Archive::ObjectId panoramaId)
{
    const Archive::ObjectPtr<Vesk::Panorama> panorama = Archive::editObject(Vesk::ShowArray::Panorama, panoramaId, 0);
    // Checked here because the function returns a reference and cannot report a missing panorama
    // as null.
    if (!panorama)
        throw Archive::archive_exception(FindError, qint32(panoramaId), qint32(Vesk::ShowArray::Panorama), 0);
    return *panorama;
}

} // namespace PanoramaOperations
