#pragma once

#include <QString>

#include <memory>

class QByteArray;
class QMimeData;

namespace Vesk {
class PlayAction;
}

// The drag payloads of play actions. The palette writes a kind byte (and, for a timeline
// action, the timeline operation byte) under the any-section or the main-only type; nothing else
// writes those types. A payload therefore names a kind, never stored ids or names, and a drop
// makes the kind's default action. Payloads come from outside the editor (another window,
// another program), so every reader checks the length, the clipboard generation where the
// payload carries one, and that the ids it names exist; it gives no action for anything else and
// never throws.
namespace PlayActionMime {

// A Ctrl-drag of a row; the payload is the clipboard generation as text.
QString duplicatedType();
// A play action allowed in every section: kind 3, 4 (with its operation) or 5.
QString anyType();
// A play action allowed only in the main section: kind 0 or 1.
QString mainType();
// Media clips and folders of the media library.
QString mediaClipFoldersType();

// The kind byte, and for a timeline action (kind 4) the operation byte.
QByteArray kindPayload(quint8 kind, quint8 timelineOperation = 0);
// The default action of a kind payload: exactly one byte naming kind 0, 1, 3 or 5, or two bytes
// naming kind 4 and an operation from 0 to 2. Null otherwise.
std::unique_ptr<Vesk::PlayAction> readKindPayload(const QByteArray &bytes);
// The one clip of a media-library payload: version 5, the current clipboard generation, no
// folder, exactly one clip, and that clip in the open location. -1 otherwise.
qint32 mediaClipOf(const QByteArray &bytes);

} // namespace PlayActionMime

// The action a drop makes: for a media-library payload a media action of its one clip (clip -1
// when it is not exactly one clip of this location); else the default action of the main-only
// payload, or of the any-section payload. Null when neither kind of payload is offered or it
// names no kind with a palette entry.
std::unique_ptr<Vesk::PlayAction> playActionFromMimeData(const QMimeData *data);
