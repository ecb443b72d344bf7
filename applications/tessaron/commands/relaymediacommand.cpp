/*
 * Lets an editor dialog's undo stack drive a media command that lives on the main stack. The
 * constructor visits the three sections of the edited playlist and notes the play actions whose
 * clip is affected. The first redo only records where the media command sits; later undo and redo
 * calls step the main stack first and then exchange clip ids in the working copy. Both check the
 * main stack's position before touching anything.
 */
#include "commands/relaymediacommand.h"

#include "commands/dialogundocontroller.h"
#include "commands/undocontroller.h"
#include "model/mediaplayaction.h"
#include "model/mediavisitor.h"
#include "model/playlist.h"
#include "model/showdatabaselayout.h"

#include <QUndoStack>

RelayMediaCommand::RelayMediaCommand(DialogUndoController *controller, const bitvector &mediaClipIds)
    : m_controller(controller)
{
    const Vesk::Playlist *playlist = controller->editedPlaylist();
    if (!mediaClipIds.any() || !playlist)
        return;
    VeskOperations::MediaVisitor visitor([&](qint32 actionId, qint32 clipId) {
        if (clipId >= 0 && mediaClipIds.test(uint64_t(clipId)))
            m_clips.emplace(actionId, -1);
    });
    for (const qint32 section : {Vesk::Playlist::Start, Vesk::Playlist::Main, Vesk::Playlist::End})
        playlist->accept(section, visitor);
}

RelayMediaCommand::~RelayMediaCommand() = default;

void RelayMediaCommand::redo()
{
    QUndoStack *stack = UndoController::instance()->stack();
    if (!m_pushed) {
        // First push: the media command has just run and sits on top of the main stack.
        m_pushed = true;
        // index() counts the commands already done, so the one just run is one below it: with
        // three done, the media command is at 2.
        m_mediaIndex = stack->index() - 1;
        m_mediaCommand = m_mediaIndex >= 0 ? stack->command(m_mediaIndex) : nullptr;
    } else if (mainStackIsWhereLeft(false)) {
        stack->redo();
    } else {
        m_controller->clearStackLater();
        return;
    }
    swapClips(false);
}

void RelayMediaCommand::undo()
{
    if (!mainStackIsWhereLeft(true)) {
        m_controller->clearStackLater();
        return;
    }
    UndoController::instance()->stack()->undo();
    swapClips(true);
}

bool RelayMediaCommand::mainStackIsWhereLeft(bool forUndo) const
{
    const QUndoStack *stack = UndoController::instance()->stack();
    if (!m_mediaCommand || m_mediaIndex < 0 || m_mediaIndex >= stack->count())
        return false;
    // For a media command at 2, the index must be 3 while it is done (ready to undo) and 2 once it
    // is undone (ready to redo).
    const int expected = forUndo ? m_mediaIndex + 1 : m_mediaIndex;
    // The kept pointer is only compared, never followed: the main stack owns the command and may
    // have deleted it.
    return stack->index() == expected && stack->command(m_mediaIndex) == m_mediaCommand;
}

void RelayMediaCommand::swapClips(bool undo)
{
    Vesk::Playlist *playlist = m_controller->editedPlaylist();
    if (m_clips.empty() || !playlist)
        return;
    // An action on clip 7 with -1 stored gets -1 and the map keeps 7; the next call hands 7 back.
    // Actions no longer found, or of another type, are skipped and keep their entry.
    for (auto &[actionId, clip] : m_clips) {
        auto *media = dynamic_cast<Vesk::MediaPlayAction *>(playlist->action(quint32(actionId)).get());
        if (!media)
            continue;
        const qint32 held = qint32(media->mediaClipId());
        media->setMediaClipId(Archive::ObjectId(clip));
        clip = held;
    }
    m_controller->notifyChange(Vesk::ShowArray::Playlist, undo);
}
