#pragma once

#include "commands/archivecommand.h"

#include "archive/objectbase.h"
#include "utils/bitvector.h"

#include <QSize>

#include <map>

// Base of the commands that give panoramas a new size: the sizes to set are recorded at
// construction, only for panoramas whose size changes, and each step exchanges them with the
// stored ones. Refused when nothing is recorded, and with a box when a recorded side passes the
// largest panorama side. Subclasses that merge draw their own id; a merge needs the same
// panoramas in the same order.
class AbstractSetPanoramaSizeCommand : public ArchiveCommand
{
public:
    ~AbstractSetPanoramaSizeCommand() override;

    bool canExecute() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    AbstractSetPanoramaSizeCommand(const QString &text, QUndoCommand *parent);

    // Records size for the panorama when it differs from current.
    void recordSize(Archive::ObjectId panoramaId, const QSize &current, const QSize &size);
    // For each selected panorama whose side in orientation differs from length: its size with
    // that side, grown to its content, recorded when that still differs.
    void recordSide(const bitvector &selection, Qt::Orientation orientation, int length);
    bool hasSameKeys(const AbstractSetPanoramaSizeCommand &other) const;

    virtual void applySizes();

    void doRedo() override;
    void doUndo() override;

private:
    std::map<Archive::ObjectId, QSize> m_sizes;
};
