#pragma once

#include <QDataStream>
#include <QMetaType>

#include <memory>

// The values IO-module property maps hold in their QVariants. Each is a Qt metatype with data
// stream operators, registered by registerIoModuleMetaTypes() before any record that may hold
// one is streamed.

// A variable of an IO module: its index and kind.
struct IoMVariable
{
    qint16 index = -1;
    quint8 kind = 0;

    friend bool operator==(const IoMVariable &a, const IoMVariable &b)
    {
        return a.index == b.index && a.kind == b.kind;
    }
};

// A hardware resource of a controller: a handle owning its high and low bytes and a value.
// Copies copy the owned data.
template <int Tag>
class IoResource
{
public:
    struct Data
    {
        quint8 high = 255;
        quint8 low = 0;
        qint32 value = 0;
    };

    IoResource() : d(new Data) {}
    IoResource(const IoResource &other) : d(new Data(*other.d)) {}
    IoResource &operator=(const IoResource &other)
    {
        d.reset(new Data(*other.d));
        return *this;
    }

    Data &data() { return *d; }
    const Data &data() const { return *d; }
    // Replaces the owned data with a new default.
    void reset() { d.reset(new Data); }

    friend bool operator==(const IoResource &a, const IoResource &b)
    {
        return a.d->high == b.d->high && a.d->low == b.d->low && a.d->value == b.d->value;
    }

private:
    std::unique_ptr<Data> d;
};

using SerialResource = IoResource<0>; // high and low only
using DigitalInputResource = IoResource<1>;
using DigitalOutputResource = IoResource<2>;
using AnalogInputResource = IoResource<3>;

Q_DECLARE_METATYPE(IoMVariable)
Q_DECLARE_METATYPE(SerialResource)
Q_DECLARE_METATYPE(DigitalInputResource)
Q_DECLARE_METATYPE(DigitalOutputResource)
Q_DECLARE_METATYPE(AnalogInputResource)

QDataStream &operator<<(QDataStream &out, const IoMVariable &variable);
QDataStream &operator>>(QDataStream &in, IoMVariable &variable);
QDataStream &operator<<(QDataStream &out, const SerialResource &resource);
QDataStream &operator>>(QDataStream &in, SerialResource &resource);
QDataStream &operator<<(QDataStream &out, const DigitalInputResource &resource);
QDataStream &operator>>(QDataStream &in, DigitalInputResource &resource);
QDataStream &operator<<(QDataStream &out, const DigitalOutputResource &resource);
QDataStream &operator>>(QDataStream &in, DigitalOutputResource &resource);
QDataStream &operator<<(QDataStream &out, const AnalogInputResource &resource);
QDataStream &operator>>(QDataStream &in, AnalogInputResource &resource);

// "SerialResource", "DigitalInputResource", "DigitalOutputResource", "AnalogInputResource".
void registerIoResourceMetaTypes();
// The resources, then "IoMVariable". Repeated calls do nothing.
void registerIoModuleMetaTypes();
