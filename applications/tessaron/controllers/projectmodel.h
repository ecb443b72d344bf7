#pragma once

#include "gui_kit/archiveobjectmodel.h"

// The imported projects of the open location (the show database's project array), one row per
// project in array order, named by its name field. The projects view fills it when a location
// opens, hands it the array's changes and empties it when the location closes.
class ProjectModel : public ArchiveObjectModel
{
    Q_OBJECT

public:
    explicit ProjectModel(QObject *parent = nullptr);
    ~ProjectModel() override;

    void fill();
    void update(const Archive::ArrayChangeSignal &change);
    void refreshNames();
    void clear();
};
