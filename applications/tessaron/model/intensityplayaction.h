/*
 * A playlist action that carries one value, the level in percent, which starts at 100 and is
 * saved, loaded and copied with it.
 */
#pragma once

#include "model/playaction.h"

namespace Vesk {

// Sets the controllers' master intensity in percent.
class IntensityPlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 362;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return true; }
    Kind kind() const override { return Intensity; }
    // Allocated with new and not kept here, so the caller has to take ownership.
    IntensityPlayAction *copy() const override { return new IntensityPlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    quint32 level() const { return m_level; }
    // Levels above 100 are ignored.
    void setLevel(quint32 percent);

private:
    quint32 m_level = 100;
};

} // namespace Vesk
