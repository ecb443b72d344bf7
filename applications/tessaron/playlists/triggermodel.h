#pragma once

#include "playlists/projectitemmodel.h"

// Every listed trigger of every imported project (a trigger whose listed flag is clear is left
// out), named as trigger lists show it, for the trigger actions' completions.
class TriggerModel : public ProjectItemModel
{
public:
    explicit TriggerModel(QObject *parent = nullptr);
    ~TriggerModel() override;

protected:
    void addProjectItems(const Vesk::Project &project, const ItemCallback &f) const override;
};
