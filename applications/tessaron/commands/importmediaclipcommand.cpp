/*
 * Turns a list of file paths into media clips as one undoable step. canExecute sorts the paths
 * into accepted and refused ones, and the first doRedo creates a clip for each accepted path and
 * keeps an undo record for it. Later undo and redo steps go through those records and no longer
 * through the paths. canExecute therefore has to run before the first doRedo, which would
 * otherwise find nothing to create.
 */
#include "commands/importmediaclipcommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "commands/objectcreatedevent.h"
#include "media/mediadecoder.h"
#include "model/capacitychecks.h"
#include "model/mediaclipoperations.h"
#include "model/mediaclipundodata.h"
#include "model/showdatabaselayout.h"
#include "utils/messageprompt.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>


ImportMediaClipCommand::ImportMediaClipCommand(const QStringList &paths, qint32 folderId, qint32 position,
                                               QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Import Media Clip"), parent),
      m_paths(paths), m_folderId(folderId), m_position(position)
{
}

ImportMediaClipCommand::~ImportMediaClipCommand() = default;

bool ImportMediaClipCommand::canExecute() const
{
    // Rebuilt from scratch on each call, so a repeated check does not list a path twice.
    m_accepted.clear();
    QStringList refused;
    for (const QString &path : m_paths) {
        const MediaDecoder::Refusal refusal = MediaDecoder::refusalOf(path);
        if (refusal == MediaDecoder::Refusal::None)
            m_accepted.append(path);
        else
            refused.append(QCoreApplication::translate("MediaCommands", "%1: %2")
                               .arg(QDir::toNativeSeparators(path), MediaDecoder::describe(refusal)));
    }
    const QString details = refused.join(QLatin1Char('\n'));
    if (m_accepted.isEmpty()) {
        MessagePrompt::detailed(nullptr, text(),
                                QCoreApplication::translate("MediaCommands", "The media clips were not able to be imported."),
                                QString(), details, QString());
        return false;
    }
    if (!refused.isEmpty()
        && !MessagePrompt::detailed(
               nullptr, text(), QCoreApplication::translate("MediaCommands", "Some clips were not able to be imported."),
               QCoreApplication::translate("MediaCommands", "Do you wish to continue importing the other clips?"),
               details, QCoreApplication::translate("MediaCommands", "OK"), true))
        return false;
    // Capacity is asked for the accepted files alone: of five paths with two refused, room for
    // three is needed.
    return VeskOperations::checkMediaCapacity(m_accepted.size());
}

void ImportMediaClipCommand::doRedo()
{
    if (state() != NeverExecuted) {
        // Runs opposite to the order in which doUndo removes, so that each record meets the clips
        // as its own removal left them.
        for (auto it = m_clips.rbegin(); it != m_clips.rend(); ++it)
            (*it)->restore();
        return;
    }
    qint32 position = m_position;
    for (const QString &path : m_accepted) {
        auto record = std::make_unique<VeskOperations::MediaClipUndoData>(m_folderId, position);
        VeskOperations::createMediaClip(path, QString(), *record);
        // Read back from the record rather than counted up from m_position, so the clips follow
        // one another in path order: after a record at 4 the next clip goes to 5.
        position = record->position + 1;
        m_clips.push_back(std::move(record));
    }
}

void ImportMediaClipCommand::doUndo()
{
    for (const auto &clip : m_clips)
        clip->remove();
}

void ImportMediaClipCommand::afterSuccess()
{
    bitvector ids = MediaCommandOperations::noClips();
    for (const auto &clip : m_clips) {
        // The set starts with 200 ids, 0 to 199; a clip with id 200 makes it grow to 201 before
        // its bit is set.
        if (clip->objectId >= ids.size())
            ids.resize(clip->objectId + 1);
        ids.set(clip->objectId);
    }
    postOnFirstExecution(new ObjectCreatedEvent(int(Vesk::ShowArray::MediaClip), ids));
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}
