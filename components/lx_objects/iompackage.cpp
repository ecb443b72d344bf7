/*
 * Reads and writes an IO module package's description, with its two versions, author and
 * contributors. On load, text5 and tags are cleared before their version checks, so older streams
 * leave them empty; save writes them in every case.
 */
#include "lx_objects/iompackage.h"

#include "lx_objects/recordstreaming.h"

namespace {

// Four uint32; the stage byte only counts with one of its two stage bits.
IoMPackage::Version readVersion(InStream &in)
{
    // Each part takes four bytes in the stream, but only its low byte is kept.
    quint32 parts[4] = {};
    in >> parts[0] >> parts[1] >> parts[2] >> parts[3];
    const quint8 stage = quint8(parts[3]);
    // The mask covers the top two bits: a stage of 0x85 has one of them and is kept, while 0x05
    // has neither and becomes 0.
    return {quint8(parts[0]), quint8(parts[1]), quint8(parts[2]), quint8((stage & 0xC0) ? stage : 0)};
}

void writeVersion(OutStream &out, const IoMPackage::Version &version)
{
    for (quint8 part : version)
        out << quint32(part);
}

} // namespace

void IoMContributor::load(InStream &in)
{
    QByteArray encoded;
    in >> text1 >> text2 >> encoded;
    // Tolerant parsing corrects some encoding mistakes, so a later save may write different bytes
    // than were read.
    url = QUrl::fromEncoded(encoded, QUrl::TolerantMode);
}

void IoMContributor::save(OutStream &out) const
{
    out << text1 << text2 << url.toEncoded(QUrl::FullyEncoded);
}

void IoMPackage::load(InStream &in)
{
    const quint16 v = in.version();
    in >> uuid;
    version = readVersion(in);
    version2 = readVersion(in);
    in >> number >> text1 >> text2;
    Archive::readRecord(in, author);
    Archive::readElement(in, contributors);
    in >> text3 >> text4;
    text5.clear();
    if (v >= 150)
        in >> text5;
    tags.clear();
    if (v >= 130)
        Archive::readElement(in, tags);
}

void IoMPackage::save(OutStream &out) const
{
    out << uuid;
    writeVersion(out, version);
    writeVersion(out, version2);
    out << number << text1 << text2;
    Archive::writeRecord(out, author);
    Archive::writeElement(out, contributors);
    out << text3 << text4 << text5;
    Archive::writeElement(out, tags);
}
