/*
 * Defines the playlist action that refers to a clip by id only; the clip's name, file and duration
 * are not held here.
 */
#pragma once

#include "model/playaction.h"

#include "archive/objectbase.h"

namespace Vesk {

// Shows a media clip of the location's library for the clip's duration.
class MediaPlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 358;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return false; }
    Kind kind() const override { return Media; }
    // The copy refers to the same clip, as only the id is duplicated.
    MediaPlayAction *copy() const override { return new MediaPlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    Archive::ObjectId mediaClipId() const { return m_mediaClipId; }
    void setMediaClipId(Archive::ObjectId id) { m_mediaClipId = id; }

private:
    // NoObject until setMediaClipId() or load() supplies an id.
    Archive::ObjectId m_mediaClipId = Archive::NoObject;
};

} // namespace Vesk
