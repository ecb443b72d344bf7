#pragma once

#include "archive/objectbase.h"
#include "utils/bitvector.h"

class QObject;

// What opening a location does to its content, on the show database being opened (never the
// open location's, which stays current until the new one has opened): the first panorama of a
// new location, the removal of duplicated or empty panorama content, and the playlist order of
// files saved before the order was stored. All of these run inside the calling thread's open
// edit context on that database, so that an abandoned open keeps none of it. GUI thread only.
namespace Vesk::LocationContent {

// The newest file format whose playlists are not yet in the playlist order.
constexpr quint16 LastUnorderedFormat = 180;

// Adds the first panorama (the next panorama number, 1920 x 1080, the new-panorama grid) and
// makes it the only and current panorama tab; returns its id.
Archive::ObjectId createDefaultContent(int databaseId);

// The content instances to offer for removal, by id: those with neither a content target nor a
// still, and each later instance that repeats an earlier one's panorama, project, content
// target (or still) and content type.
bitvector findInvalidContent(int databaseId);

// Removes the instances with the media resources made for them.
void removeContentInstances(const bitvector &ids, int databaseId);

// Offers the invalid content for removal ("Clean Panorama", OK and Cancel) and removes it on OK.
// False only when the user declined; true when there was nothing to remove. *removed (when
// given) says whether content was removed.
bool cleanInvalidContent(int databaseId, QObject *parent, bool *removed = nullptr);

// Files of LastUnorderedFormat and older: lists every playlist not yet in the playlist order,
// in ascending id order, at the next free whole key. Newer files are left alone.
void upgradePlaylistOrder(int databaseId, quint16 fileFormatVersion);

} // namespace Vesk::LocationContent
