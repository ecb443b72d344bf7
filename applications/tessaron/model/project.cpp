/*
 * Writes a project reference to a stream and reads it back. The plain fields go first, then the
 * snapshot, then the controller texts; load takes them in the same sequence, so a change to save
 * needs its mirror in load. Each map goes through a pair of helpers that frame it with tags and
 * put a count before the entries.
 */
#include "model/project.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

namespace Vesk {

namespace {

using Archive::StreamCode::Map;
using Archive::StreamCode::Set;

// The inner maps of the snapshot are stored under the set code.
void saveSnapshot(OutStream &stream, const Project::Snapshot &snapshot)
{
    stream.writeOpeningTag(Map, true);
    stream << quint32(snapshot.size());
    for (const auto &[arrayId, objects] : snapshot) {
        stream << arrayId;
        stream.writeOpeningTag(Set, true);
        stream << quint32(objects.size());
        for (const auto &[objectId, sequence] : objects)
            stream << objectId << sequence;
        stream.writeClosingTag(Set);
    }
    stream.writeClosingTag(Map);
}

Project::Snapshot loadSnapshot(InStream &stream)
{
    Project::Snapshot snapshot;
    stream.readOpeningTag(Map);
    quint32 count = 0;
    stream >> count;
    stream.checkCount(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 arrayId = 0;
        stream >> arrayId;
        // An array id that occurs twice keeps only its last inner map, because the entry is
        // cleared before it is filled.
        std::map<quint32, quint32> &objects = snapshot[arrayId];
        objects.clear();
        stream.readOpeningTag(Set);
        quint32 inner = 0;
        stream >> inner;
        stream.checkCount(inner);
        for (quint32 j = 0; j < inner; ++j) {
            quint32 objectId = 0;
            quint32 sequence = 0;
            stream >> objectId >> sequence;
            objects[objectId] = sequence;
        }
        stream.readClosingTag(Set);
    }
    stream.readClosingTag(Map);
    return snapshot;
}

void saveControllerTexts(OutStream &stream, const Project::ControllerTexts &texts)
{
    stream.writeOpeningTag(Map, true);
    stream << quint32(texts.size());
    for (const auto &[key, text] : texts)
        stream << key.first << key.second << text;
    stream.writeClosingTag(Map);
}

Project::ControllerTexts loadControllerTexts(InStream &stream)
{
    Project::ControllerTexts texts;
    stream.readOpeningTag(Map);
    quint32 count = 0;
    stream >> count;
    stream.checkCount(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 controller = 0;
        quint32 replication = 0;
        QString text;
        // The pair key is stored as two plain numbers, controller first. A repeated pair keeps the
        // last text read.
        stream >> controller >> replication >> text;
        texts[{controller, replication}] = text;
    }
    stream.readClosingTag(Map);
    return texts;
}

} // namespace

Project::Project() = default;
Project::~Project() = default;

quint32 Project::typeId() const
{
    return TypeCode;
}

Project *Project::clone() const
{
    // The copy constructor carries the members over, so a new value member needs no change here,
    // while save and load must be extended by hand.
    return new Project(*this);
}

void Project::save(OutStream &stream)
{
    stream << m_path << m_resourceUuid << m_projectUuid << m_revision << m_name;
    saveSnapshot(stream, m_snapshot);
    saveControllerTexts(stream, m_controllerTexts);
}

void Project::load(InStream &stream)
{
    stream >> m_path >> m_resourceUuid >> m_projectUuid >> m_revision >> m_name;
    m_snapshot = loadSnapshot(stream);
    m_controllerTexts = loadControllerTexts(stream);
}

QString Project::controllerText(quint32 controllerId, quint32 replicationId) const
{
    // Uses find, so asking for an unknown pair adds no empty entry that save would then write.
    const auto found = m_controllerTexts.find({controllerId, replicationId});
    return found == m_controllerTexts.end() ? QString() : found->second;
}

void Project::setControllerText(quint32 controllerId, quint32 replicationId, const QString &text)
{
    // An empty text is stored like any other: the pair stays in the map and is saved, though
    // controllerText then answers with an empty string just as for a missing pair.
    m_controllerTexts[{controllerId, replicationId}] = text;
}

} // namespace Vesk
