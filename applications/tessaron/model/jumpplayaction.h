#pragma once

#include "model/playaction.h"

namespace Vesk {

// Continues at an index of the playlist's order; the closing jump of a looping main section
// returns to the main section's first action.
class JumpPlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 357;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return true; }
    Kind kind() const override { return Jump; }
    JumpPlayAction *copy() const override { return new JumpPlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    static constexpr qint32 NoTarget = 0x7fffffff;

    qint32 target() const { return m_target; }
    void setTarget(qint32 index) { m_target = index; }

private:
    qint32 m_target = NoTarget;
};

} // namespace Vesk
