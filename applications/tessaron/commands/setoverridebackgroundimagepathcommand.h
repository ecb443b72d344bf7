#pragma once

#include "commands/archivecommand.h"
#include "commands/mediacommandoperations.h"

// Gives the override view a background image file, or takes it away (empty path). The file is
// registered in the location's resource store, which counts the override background's use.
class SetOverrideBackgroundImagePathCommand : public ArchiveCommand
{
public:
    explicit SetOverrideBackgroundImagePathCommand(const QString &path, QUndoCommand *parent = nullptr);
    ~SetOverrideBackgroundImagePathCommand() override;

    // Clearing needs an image to clear.
    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    MediaCommandOperations::ResourceEntry m_entry;
};
