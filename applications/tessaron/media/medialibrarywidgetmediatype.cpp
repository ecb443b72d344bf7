/*
 * Gives the optional actions empty bodies, so a kind without them need not override them.
 */
#include "media/medialibrarywidgetmediatype.h"

MediaLibraryWidgetMediaType::~MediaLibraryWidgetMediaType() = default;

void MediaLibraryWidgetMediaType::reserved() {}

void MediaLibraryWidgetMediaType::replace(Archive::ObjectId, QWidget *) {}

void MediaLibraryWidgetMediaType::edit(const Archive::ObjectTag &, QWidget *) {}
