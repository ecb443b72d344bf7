#pragma once

#include "playlists/projectitemmodel.h"

// Every timeline of every imported project, named for the timeline actions' completions: the
// timeline's name, or "Timeline %1" with its number when the name is empty.
class TimelineModel : public ProjectItemModel
{
public:
    explicit TimelineModel(QObject *parent = nullptr);
    ~TimelineModel() override;

protected:
    void addProjectItems(const Vesk::Project &project, const ItemCallback &f) const override;
};
