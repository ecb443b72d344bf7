#pragma once

#include "commands/abstractsetpanoramasizecommand.h"

#include <QPoint>

#include <map>

// Fits a panorama to its content: the panorama gets the content's size and the given instances
// move by the offset, so that the content starts at 0,0. The moved instances' media resources
// are made again. Repeated fits of the same panorama and instances merge.
class ResizePanoramaToContentsCommand : public AbstractSetPanoramaSizeCommand
{
public:
    ResizePanoramaToContentsCommand(qint32 panoramaId, int width, int height, const bitvector &contents,
                                    const QPoint &offset, QUndoCommand *parent = nullptr);
    ~ResizePanoramaToContentsCommand() override;

    int id() const override;
    bool mergeWith(const QUndoCommand *other) override;

protected:
    void applySizes() override;

private:
    std::map<Archive::ObjectId, QPoint> m_positions;
};
