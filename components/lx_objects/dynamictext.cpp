/*
 * Streams a text followed by its parts as a counted list between list tags. The count precedes the
 * parts, so loading knows how many records to read before the closing tag.
 */
#include "lx_objects/dynamictext.h"

#include "lx_objects/recordstreaming.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

void DynamicTextPart::load(InStream &in)
{
    in >> partKind >> partText;
}

void DynamicTextPart::save(OutStream &out) const
{
    out << partKind << partText;
}

void DynamicText::load(InStream &in)
{
    in >> text;
    // Loading replaces the parts; without this, loading into a used object would append to its old
    // list.
    parts.clear();
    in.readOpeningTag(Archive::StreamCode::List);
    const quint32 count = RecordStreaming::readCount(in);
    for (quint32 i = 0; i < count; ++i) {
        DynamicTextPart part;
        Archive::readRecord(in, part);
        parts.push_back(part);
    }
    in.readClosingTag(Archive::StreamCode::List);
}

void DynamicText::save(OutStream &out) const
{
    out << text;
    out.writeOpeningTag(Archive::StreamCode::List, true);
    out << quint32(parts.size());
    for (const DynamicTextPart &part : parts)
        Archive::writeRecord(out, part);
    out.writeClosingTag(Archive::StreamCode::List);
}
