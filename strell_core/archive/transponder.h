#pragma once

class TransponderChannel;

// A listener on a TransponderChannel. receive() runs on the broadcasting thread while the
// channel's lock is held; a transponder may detach or destroy itself from inside receive().
class Transponder
{
public:
    // The base of every payload broadcast on a channel.
    class Signal
    {
    public:
        virtual ~Signal();
    };

    Transponder() = default;
    Transponder(const Transponder &) = delete;
    Transponder &operator=(const Transponder &) = delete;

    virtual ~Transponder();
    virtual void receive(const Signal &signal);

    // A transponder that names its channel here is detached from it when destroyed. The
    // archive's transponders leave this empty and detach themselves.
    void setChannel(TransponderChannel *channel) { m_channel = channel; }
    TransponderChannel *channel() const { return m_channel; }

private:
    friend class TransponderChannel;
    TransponderChannel *m_channel = nullptr;
};
