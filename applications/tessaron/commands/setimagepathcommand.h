#pragma once

#include "commands/archivecommand.h"
#include "commands/mediacommandoperations.h"
#include "model/resourcereference.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QString>

#include <map>

// Gives the selected objects of one array an image file of the location's resource store, or
// takes theirs away (empty path); the store counts one use of the array's usage kind per object
// that shows the file. Objects without an image are left out of a removal. The first redo finds
// the file's uuid; later steps reuse it. A subclass writes the reference into its class.
class SetImagePathCommand : public ArchiveCommand
{
public:
    ~SetImagePathCommand() override;

    // At least one selected object changes.
    bool canExecute() const override;

protected:
    SetImagePathCommand(const QString &text, Archive::ArrayId arrayId, quint32 usageKind, const bitvector &selection,
                        const QString &path, QUndoCommand *parent);

    virtual void setImage(Archive::ObjectBase &object, const Vesk::ResourceReference &image) = 0;

    void doRedo() override;
    void doUndo() override;

private:
    void exchange();

    Archive::ArrayId m_arrayId;
    quint32 m_usageKind;
    std::map<Archive::ObjectId, MediaCommandOperations::ResourceEntry> m_images;
};
