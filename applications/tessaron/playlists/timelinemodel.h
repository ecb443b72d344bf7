#pragma once

#include "playlists/projectitemmodel.h"

// Every timeline of every imported project, named for the timeline actions' completions: the
// timeline's name, or "Timeline %1" with its number when the name is empty.
class TimelineModel : public ProjectItemModel
{
    // For tr(): the texts are translated in this class's own context.
    Q_OBJECT

public:
    explicit TimelineModel(QObject *parent = nullptr);
    ~TimelineModel() override;

protected:
    void addProjectItems(const Vesk::Project &project, const ItemCallback &f) const override;
};
