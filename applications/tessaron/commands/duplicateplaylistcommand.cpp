#include "commands/duplicateplaylistcommand.h"

#include "commands/copyname.h"
#include "model/capacitychecks.h"
#include "model/playlist.h"
#include "model/playlistoperations.h"
#include "model/showdatabaselayout.h"
#include "model/usagetracking.h"

#include "archive/archive_exception.h"
#include "archive/objectaccess.h"
#include "archive/typediterator.h"

#include <QCoreApplication>

namespace {

QString nameOf(const Vesk::Playlist *playlist)
{
    return playlist->name();
}

} // namespace

DuplicatePlaylistCommand::DuplicatePlaylistCommand(qint32 playlistId, QUndoCommand *parent)
    : CreatePlaylistCommand(QCoreApplication::translate("PlaylistCommands", "Duplicate playlist"), parent),
      m_sourceId(playlistId)
{
}

DuplicatePlaylistCommand::~DuplicatePlaylistCommand() = default;

bool DuplicatePlaylistCommand::canExecute() const
{
    if (!Archive::findObject(Vesk::ShowArray::Playlist, Archive::ObjectId(m_sourceId), 0))
        return false;
    return VeskOperations::checkPlaylistCapacity(1, true);
}

QString DuplicatePlaylistCommand::uniqueName(const QString &name, NameGetter getter)
{
    QStringList names;
    Archive::TypedIterator<Vesk::Playlist> it(Archive::contextObjectIterator(Vesk::ShowArray::Playlist, 0));
    while (it.next())
        names << getter(it.current().get());
    return uniqueCopyName(name, names);
}

std::pair<Archive::ObjectId, double> DuplicatePlaylistCommand::addNewPlaylist()
{
    // The source as the location holds it now: a copy of a playlist deleted meanwhile fails.
    const Archive::ObjectPtr<Vesk::Playlist> source =
        Archive::findObjectInContext(Vesk::ShowArray::Playlist, Archive::ObjectId(m_sourceId), 0);
    if (!source)
        throw Archive::archive_exception(12, m_sourceId, qint32(Vesk::ShowArray::Playlist), 0);
    Archive::ObjectPtr<Vesk::Playlist> copy(source->clone());
    if (!copy->name().isEmpty())
        copy->setName(uniqueName(copy->name(), &nameOf));
    // A named playlist of an older file may still hold a number: its copy never shares it, or
    // undoing the copy would free a number still in use.
    if (copy->name().isEmpty() || copy->number() != 0)
        copy->setNumber(VeskOperations::allocateNumber(Vesk::ShowArray::Playlist));
    return VeskOperations::addPlaylist(copy);
}

void DuplicatePlaylistCommand::afterSuccess()
{
}
