#pragma once

#include <QString>

#include <memory>

class QByteArray;
class QMimeData;

namespace Vesk {
class PlayAction;
}

// The drag payloads of play actions. A play action travels in its stream form: a binary archive
// stream in memory (header, then the one action as a stored object). Payloads come from outside
// the editor (another window, another program), so every reader checks what it reads and gives
// no action for anything it cannot use; it never throws.
namespace PlayActionMime {

// A Ctrl-drag of a row; the payload is the clipboard generation as text.
QString duplicatedType();
// A play action allowed in every section.
QString anyType();
// A play action allowed only in the main section.
QString mainType();
// Media clips and folders of the media library.
QString mediaClipFoldersType();

QByteArray payload(const Vesk::PlayAction &action);
// The action of a payload; null when the bytes are not one readable play action.
std::unique_ptr<Vesk::PlayAction> readPayload(const QByteArray &bytes);
// A media-library payload of the current clipboard generation gives the first clip it names;
// -1 otherwise.
qint32 mediaClipOf(const QByteArray &bytes);
// MIME data carrying the action under the any-section type, or the main-only type.
QMimeData *mimeData(const Vesk::PlayAction &action, bool mainOnly);

} // namespace PlayActionMime

// The action a drop carries: from a play-action payload, or a media action of the first clip a
// media-library payload names. Null when the payload is unreadable or names a clip that the open
// location does not hold.
std::unique_ptr<Vesk::PlayAction> playActionFromMimeData(const QMimeData *data);
