#pragma once

#include "model/playaction.h"

#include <QString>

namespace Vesk {

// Fires a trigger of the imported project, named by number; the name is kept for display.
class TriggerPlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 360;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return true; }
    Kind kind() const override { return Trigger; }
    TriggerPlayAction *copy() const override { return new TriggerPlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 number() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }

private:
    QString m_name;
    quint32 m_number = quint32(-1);
};

} // namespace Vesk
