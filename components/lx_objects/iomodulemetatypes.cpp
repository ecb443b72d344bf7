/*
 * Gives the value types held in IO module QVariants their stream operators and registers them with
 * Qt under fixed names. QVariant streams a custom type by its registered name, so these names are
 * part of the stored format, and a type must be registered with its operators before a variant
 * holding it is streamed. The resource types share one way of packing two bytes; all but
 * SerialResource put a value before them.
 */
#include "lx_objects/iomodulemetatypes.h"

#include <mutex>

namespace {

// The high byte takes the upper eight bits: the defaults 255 and 0 give 0xFF00, stored as -256,
// and the readers split that back into 255 and 0.
qint16 packBytes(quint8 high, quint8 low)
{
    return qint16(quint16(high) << 8 | low);
}

template <int Tag>
void writeValued(QDataStream &out, const IoResource<Tag> &resource)
{
    out << resource.data().value << packBytes(resource.data().high, resource.data().low);
}

template <int Tag>
void readValued(QDataStream &in, IoResource<Tag> &resource)
{
    resource.reset();
    qint16 bytes = 0;
    in >> resource.data().value >> bytes;
    resource.data().high = quint8(quint16(bytes) >> 8);
    resource.data().low = quint8(quint16(bytes) & 0xFF);
}

template <typename T>
void registerOne(const char *name)
{
    qRegisterMetaType<T>(name);
    // Registering the type alone is not enough: without its stream operators a QVariant cannot
    // save or load it.
    qRegisterMetaTypeStreamOperators<T>(name);
}

} // namespace

QDataStream &operator<<(QDataStream &out, const IoMVariable &variable)
{
    // Kind goes before index, the reverse of the member order, and the reader below relies on
    // that.
    return out << qint8(variable.kind) << variable.index;
}

QDataStream &operator>>(QDataStream &in, IoMVariable &variable)
{
    qint8 kind = 0;
    in >> kind >> variable.index;
    variable.kind = quint8(kind);
    return in;
}

QDataStream &operator<<(QDataStream &out, const SerialResource &resource)
{
    return out << packBytes(resource.data().high, resource.data().low);
}

QDataStream &operator>>(QDataStream &in, SerialResource &resource)
{
    // The stream carries no value for this type, so the reset is what returns it to 0.
    resource.reset();
    qint16 bytes = 0;
    in >> bytes;
    resource.data().high = quint8(quint16(bytes) >> 8);
    resource.data().low = quint8(quint16(bytes) & 0xFF);
    return in;
}

QDataStream &operator<<(QDataStream &out, const DigitalInputResource &resource)
{
    writeValued(out, resource);
    return out;
}

QDataStream &operator>>(QDataStream &in, DigitalInputResource &resource)
{
    readValued(in, resource);
    return in;
}

QDataStream &operator<<(QDataStream &out, const DigitalOutputResource &resource)
{
    writeValued(out, resource);
    return out;
}

QDataStream &operator>>(QDataStream &in, DigitalOutputResource &resource)
{
    readValued(in, resource);
    return in;
}

QDataStream &operator<<(QDataStream &out, const AnalogInputResource &resource)
{
    writeValued(out, resource);
    return out;
}

QDataStream &operator>>(QDataStream &in, AnalogInputResource &resource)
{
    readValued(in, resource);
    return in;
}

void registerIoResourceMetaTypes()
{
    registerOne<SerialResource>("SerialResource");
    registerOne<DigitalInputResource>("DigitalInputResource");
    registerOne<DigitalOutputResource>("DigitalOutputResource");
    registerOne<AnalogInputResource>("AnalogInputResource");
}

void registerIoModuleMetaTypes()
{
    // A second thread arriving during the first registration waits for it to finish, so callers
    // return with the types ready.
    static std::once_flag once;
    std::call_once(once, [] {
        registerIoResourceMetaTypes();
        registerOne<IoMVariable>("IoMVariable");
    });
}
