/*
 * Streams a scene with its look and DALI records; load follows the layout of the stream's version,
 * save writes a single one.
 */
#include "lx_objects/scene.h"

#include "streams/instream.h"
#include "streams/outstream.h"
#include "streams/streamcontainers.h"

quint32 Scene::typeId() const
{
    return TypeCode;
}

Scene *Scene::clone() const
{
    return new Scene(*this);
}

void Scene::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name >> sceneNumber;
    // Up to version 10 only the obsolete word is stored and sceneValue stays as it was; versions
    // 11 to 18 hold both words, later ones only the value.
    quint32 word = 0;
    if (v > 10) {
        in >> word;
        sceneValue = qint32(word);
    }
    if (v < 19)
        in >> word; // obsolete
    Archive::readRecord(in, look);
    daliElements.clear();
    if (v > 91)
        Archive::readElement(in, daliElements);
    // Older files keep the look's last two values after the DALI records.
    if (v <= 183)
        in >> look.lookValue4 >> look.lookValue5;
}

void Scene::save(OutStream &out)
{
    out << name << sceneNumber << quint32(sceneValue);
    Archive::writeRecord(out, look);
    Archive::writeElement(out, daliElements);
}
