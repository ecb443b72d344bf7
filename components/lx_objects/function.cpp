#include "lx_objects/function.h"

#include "lx_objects/recordstreaming.h"

quint32 Function::typeId() const
{
    return TypeCode;
}

Function *Function::clone() const
{
    return new Function(*this);
}

void Function::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name;
    functionFlags = RecordStreaming::readByteAsInt(in);
    // Older versions stored wrong flags for the intensity and the amber and white functions.
    const quint32 id = RecordStreaming::loadingObjectId(in);
    if (id == 0 && v >= 6 && v <= 184)
        functionFlags = 1;
    else if ((id == 5 || id == 6) && v < 179)
        functionFlags = 128;
}

void Function::save(OutStream &out)
{
    out << name;
    RecordStreaming::writeIntAsByte(out, functionFlags);
}
