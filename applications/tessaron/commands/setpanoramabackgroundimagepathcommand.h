#pragma once

#include "archivecommand.h"
#include "mediacommandoperations.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QString>
#include <QUuid>

#include <map>

// Gives the selected panoramas a background image file, or takes theirs away (empty path). The
// file is registered in the location's resource store, and the store counts one panorama
// background use per panorama that shows it. Panoramas without an image are left out of a
// removal. The first redo finds the file's uuid; later steps reuse it.
class SetPanoramaBackgroundImagePathCommand : public ArchiveCommand
{
public:
    SetPanoramaBackgroundImagePathCommand(const bitvector &selection, const QString &path,
                                          QUndoCommand *parent = nullptr);
    ~SetPanoramaBackgroundImagePathCommand() override;

    bool canExecute() const override;

protected:
    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    std::map<Archive::ObjectId, MediaCommandOperations::ResourceEntry> m_images;
};
