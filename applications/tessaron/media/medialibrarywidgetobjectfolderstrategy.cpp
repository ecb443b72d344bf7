/*
 * Holds the destructor of an otherwise purely abstract interface.
 */
#include "media/medialibrarywidgetobjectfolderstrategy.h"

MediaLibraryWidgetObjectFolderStrategy::~MediaLibraryWidgetObjectFolderStrategy() = default;
