/*
 * Stores the buses as a count byte followed by a flag and a setting byte for each bus.
 */
#include "lx_objects/audiobuses.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 AudioBuses::typeId() const
{
    return TypeCode;
}

AudioBuses *AudioBuses::clone() const
{
    return new AudioBuses(*this);
}

void AudioBuses::load(InStream &in)
{
    // The stored count is not trusted: there are always four buses.
    quint8 count = 0;
    in >> count;
    for (Bus &bus : buses) {
        quint8 setting = 0;
        in >> bus.enabled >> setting;
        // The sign survives the unsigned byte: -1 is saved as 255 and comes back as -1.
        bus.setting = qint8(setting);
    }
}

void AudioBuses::save(OutStream &out)
{
    out << quint8(BusCount);
    for (const Bus &bus : buses)
        out << bus.enabled << quint8(bus.setting);
}
