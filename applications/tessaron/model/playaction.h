#pragma once

#include <QtGlobal>

#include <memory>

class InStream;
class OutStream;

namespace Vesk {

class PlaylistVisitor;

// The base of the steps of a playlist. Play actions are not stored objects of their own: a
// playlist holds them in its slots and streams them in the object form, made by type code
// through the class registry in the PlayAction family. The virtual operations keep this order.
class PlayAction
{
public:
    static constexpr quint32 TypeCode = 356;

    enum Kind : qint32 { Media = 0, Delay = 1, Jump = 2, Trigger = 3, Timeline = 4, Intensity = 5 };

    PlayAction() = default;
    PlayAction(const PlayAction &) = default;
    PlayAction &operator=(const PlayAction &) = default;

    virtual void load(InStream &stream) = 0;
    virtual void save(OutStream &stream) = 0;
    virtual quint32 typeId() const = 0;
    virtual ~PlayAction();
    // An owned copy, made through copy().
    virtual PlayAction *clone() const;
    // Whether the action takes no playing time.
    virtual bool isInstant() const = 0;
    virtual Kind kind() const = 0;
    virtual PlayAction *copy() const = 0;
    // Calls the visitor operation of the action's class.
    virtual void accept(PlaylistVisitor &visitor) const = 0;
};

using PlayActionPtr = std::shared_ptr<PlayAction>;

// Gives the six play actions their factories in the registry.
void registerPlayActionClasses();

} // namespace Vesk
