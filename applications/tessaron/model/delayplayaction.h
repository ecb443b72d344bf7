/*
 * Defines the playlist action that holds a waiting time, which is not instant and reaches visitors
 * through accept.
 */
#pragma once

#include "model/playaction.h"

namespace Vesk {

// Waits a number of milliseconds.
class DelayPlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 359;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return false; }
    Kind kind() const override { return Delay; }
    // Returns a new heap object of the same concrete type, which the caller has to take over.
    DelayPlayAction *copy() const override { return new DelayPlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    qint32 delay() const { return m_delay; }
    void setDelay(qint32 milliseconds) { m_delay = milliseconds; }

private:
    qint32 m_delay = 0;
};

} // namespace Vesk
