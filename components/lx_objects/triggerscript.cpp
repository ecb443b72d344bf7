/*
 * Streams a trigger script's name, number and text; streams up to version 69 hold one more byte
 * array, which load discards and save leaves out.
 */
#include "lx_objects/triggerscript.h"

#include "streams/instream.h"
#include "streams/outstream.h"

quint32 TriggerScript::typeId() const
{
    return TypeCode;
}

TriggerScript *TriggerScript::clone() const
{
    return new TriggerScript(*this);
}

void TriggerScript::load(InStream &in)
{
    in >> name >> number >> script;
    if (in.version() <= 69) {
        QByteArray dropped;
        in >> dropped;
    }
}

void TriggerScript::save(OutStream &out)
{
    out << name << number << script;
}
