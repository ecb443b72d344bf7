#include "medialibrarywidgetobjectfolderstrategy.h"

MediaLibraryWidgetObjectFolderStrategy::~MediaLibraryWidgetObjectFolderStrategy() = default;
