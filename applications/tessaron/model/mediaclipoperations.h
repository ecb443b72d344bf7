#pragma once

#include <QString>

#include <functional>

class MediaClip;

namespace VeskOperations {

class MediaClipUndoData;

// Makes a clip, lets initialise fill it, gives it the next clip number, stores it and lists it
// in record's folder at record's position (-1 or beyond the list: at the end). The record gets
// the clip's id and the position it went to.
void addMediaClip(const std::function<void(MediaClip &)> &initialise, MediaClipUndoData &record);
// A clip for the media file at path: named name (when not empty), pointing at the resource
// store's entry for the file (one of the same content, else a new one), whose use it counts.
void createMediaClip(const QString &path, const QString &name, MediaClipUndoData &record);

} // namespace VeskOperations
