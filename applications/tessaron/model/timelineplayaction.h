/*
 * Declares the play action that refers to a timeline by number and says what to do with it. Its
 * values are set through the setters or by load, and accept hands the action to a visitor.
 */
#pragma once

#include "model/playaction.h"

#include <QString>

namespace Vesk {

// Starts, releases or toggles a timeline of the imported project, named by number; the name is
// kept for display.
class TimelinePlayAction final : public PlayAction
{
public:
    static constexpr quint32 TypeCode = 361;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override { return TypeCode; }
    bool isInstant() const override { return true; }
    Kind kind() const override { return Timeline; }
    // The caller receives a new heap object with the same name, number and operation.
    TimelinePlayAction *copy() const override { return new TimelinePlayAction(*this); }
    void accept(PlaylistVisitor &visitor) const override;

    // These values are written to the stream, so renumbering them would change the meaning of
    // saved actions.
    enum Operation : qint32 { Start = 0, Release = 1, Toggle = 2 };

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    quint32 number() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    Operation operation() const { return m_operation; }
    void setOperation(Operation operation) { m_operation = operation; }

private:
    QString m_name;
    quint32 m_number = quint32(-1);
    Operation m_operation = Start;
};

} // namespace Vesk
