#pragma once

#include "lx_objects/iomodule.h"

#include <memory>

class InStream;
class OutStream;

// The IO-module part of a trigger event, condition or action of the IO-module type.
struct IoMTriggerData
{
    qint16 index = -1;
    qint32 id = -1;
    IoMValueMap values;

    // The fields without tags; the IO-module metatypes are registered first.
    void load(InStream &in);
    void save(OutStream &out) const;
};

// The IO-module part a typed trigger record owns while its type is the IO-module type. Copies
// copy the data.
class IoMTriggerDataPtr
{
public:
    IoMTriggerDataPtr() = default;
    IoMTriggerDataPtr(const IoMTriggerDataPtr &other) : d(other.d ? new IoMTriggerData(*other.d) : nullptr) {}
    IoMTriggerDataPtr &operator=(const IoMTriggerDataPtr &other)
    {
        d.reset(other.d ? new IoMTriggerData(*other.d) : nullptr);
        return *this;
    }

    IoMTriggerData *get() const { return d.get(); }
    IoMTriggerData *operator->() const { return d.get(); }
    explicit operator bool() const { return bool(d); }
    // A new part with its defaults.
    void make() { d.reset(new IoMTriggerData); }
    void drop() { d.reset(); }

private:
    std::unique_ptr<IoMTriggerData> d;
};
