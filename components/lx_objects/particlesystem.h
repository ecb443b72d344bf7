#pragma once

#include "values/image.h"
#include "values/rgbdata.h"

#include <QPointF>

#include <array>

class InStream;
class OutStream;

// The settings of a particle element (timeline element kind 210), with the particle's image.
// Carried through; nothing here runs the particles.
struct ParticleSystem
{
    static constexpr quint32 TypeCode = 273;
    static quint32 typeId() { return TypeCode; }
    // Larger stored image sides are damage: particle images are small sprites.
    static constexpr qint32 MaxImageSide = 4096;

    // The stored image header, kept as read so that formats without pixels here round-trip.
    struct ImageField
    {
        qint32 width = 0;
        qint32 height = 0;
        quint32 format = 0;
        Image pixels; // single-plane formats only; otherwise null
    };

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem &other);
    ParticleSystem &operator=(const ParticleSystem &other);

    quint32 value1 = 2000;
    quint32 value2 = 2000;
    quint32 value3 = 20;
    quint16 value4 = 0;
    float value5 = 100.0f;
    ImageField image;
    RGBData colour1{0, 0, 0, 0, 128, 31};
    QPointF point1;
    QPointF point2;
    std::array<float, 4> floatsA{{100.0f, 0.0f, 0.0f, 360.0f}};
    QPointF point3;
    std::array<float, 5> floatsB{};
    std::array<float, 3> floatsC{{0.15f, 0.75f, 0.0f}};
    RGBData colour2{0, 0, 0, 255, 128, 24};
    RGBData colour3{0, 0, 0, 255, 128, 24};
    bool flag = false;
    quint16 value29 = 4;
    std::array<float, 3> floatsD{{0.2f, 0.0f, 0.75f}};

    // The fields between the tags 273.
    void load(InStream &in);
    void save(OutStream &out) const;
};
