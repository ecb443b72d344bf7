#include "gui_kit/archivetabbarmodel.h"

ArchiveTabBarModel::ArchiveTabBarModel(QObject *parent) : OrvikTabBarModel(parent) {}
