#pragma once

#include "model/project.h"
#include "playlists/projectitemmodel.h"

#include <QStringList>

// Stands in for the timeline and trigger lists: a project's items are the comma-separated parts
// of its name.
class NameItemModel : public ProjectItemModel
{
protected:
    void addProjectItems(const Vesk::Project &project, const ItemCallback &f) const override
    {
        const QStringList items = project.name().split(',', Qt::SkipEmptyParts);
        for (int i = 0; i < items.size(); ++i)
            f({qint32(project.objectId()), qint32(i), items.at(i)});
    }
};
