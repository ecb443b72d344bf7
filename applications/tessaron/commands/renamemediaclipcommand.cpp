/*
 * Renames a stored media clip by swapping its name with the one the command holds, so redo and
 * undo run the same code. Each run leaves in m_name what the next one needs.
 */
#include "commands/renamemediaclipcommand.h"

#include "commands/mediacommandevent.h"
#include "commands/mediacommandoperations.h"
#include "model/mediaclip.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"

#include <QCoreApplication>

// Line feeds are replaced up front, so canExecute compares the cleaned name: "A\nB" counts as
// unchanged on a clip called "A B".
RenameMediaClipCommand::RenameMediaClipCommand(qint32 clipId, const QString &name, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Set Media Clip Name"), parent),
      m_clipId(clipId), m_name(QString(name).replace(QLatin1Char('\n'), QLatin1Char(' ')))
{
}

RenameMediaClipCommand::~RenameMediaClipCommand() = default;

bool RenameMediaClipCommand::canExecute() const
{
    const Archive::ObjectPtr<MediaClip> clip =
        Archive::findObject(Vesk::ShowArray::MediaClip, Archive::ObjectId(m_clipId), 0);
    return clip && clip->name() != m_name;
}

void RenameMediaClipCommand::doRedo()
{
    exchange();
}

void RenameMediaClipCommand::doUndo()
{
    exchange();
}

void RenameMediaClipCommand::exchange()
{
    MediaClip &clip = MediaCommandOperations::editClip(m_clipId);
    // With the clip named "A" and m_name "B", the first call leaves "B" on the clip and "A" in
    // m_name; the second reverses that.
    const QString old = clip.name();
    clip.setName(m_name);
    m_name = old;
}

void RenameMediaClipCommand::afterSuccess()
{
    postOnFirstExecution(new VeskOperations::MediaCommandEvent(MediaCommandOperations::noClips()));
}
