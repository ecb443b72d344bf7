#include "archivetabbarmodel.h"

ArchiveTabBarModel::ArchiveTabBarModel(QObject *parent) : OrvikTabBarModel(parent) {}
