/*
 * Swaps the override view's background image with the reference held in m_entry, so one exchange()
 * is both redo and undo. canExecute() only reads the properties object and refuses quietly when it
 * is absent, while exchange() opens it for editing and throws in that case.
 */
#include "commands/setoverridebackgroundimagepathcommand.h"

#include "model/overrideproperties.h"
#include "model/resourcereference.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

// The uuid starts null, as only the path is known before the file is registered.
SetOverrideBackgroundImagePathCommand::SetOverrideBackgroundImagePathCommand(const QString &path, QUndoCommand *parent)
    : ArchiveCommand(QCoreApplication::translate("MediaCommands", "Set Override View Background Image"), parent),
      m_entry{QUuid(), path}
{
}

SetOverrideBackgroundImagePathCommand::~SetOverrideBackgroundImagePathCommand() = default;

bool SetOverrideBackgroundImagePathCommand::canExecute() const
{
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::findObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    if (!properties)
        return false;
    // An empty path needs a stored uuid or a stored path to clear; a non-empty path is accepted
    // whatever is stored.
    return !properties->backgroundImageResource().isNull() || !properties->backgroundImagePath().isEmpty()
           || !m_entry.path.isEmpty();
}

void SetOverrideBackgroundImagePathCommand::doRedo()
{
    exchange();
}

void SetOverrideBackgroundImagePathCommand::doUndo()
{
    exchange();
}

void SetOverrideBackgroundImagePathCommand::exchange()
{
    const Archive::ObjectPtr<Vesk::OverrideProperties> properties =
        Archive::editObject(Vesk::ShowArray::Misc, Vesk::FixedObject::OverrideProperties, 0);
    // Thrown ahead of exchangeResource(), so no use is counted for an image that no object could
    // hold.
    if (!properties)
        throw Archive::archive_exception(12, qint32(Vesk::FixedObject::OverrideProperties),
                                         qint32(Vesk::ShowArray::Misc), 0);
    const MediaCommandOperations::ResourceEntry next = MediaCommandOperations::exchangeResource(
        {properties->backgroundImageResource(), properties->backgroundImagePath()}, m_entry,
        Vesk::OverrideBackgroundResource);
    properties->setBackgroundImageResource(next.uuid);
    properties->setBackgroundImagePath(next.path);
}
