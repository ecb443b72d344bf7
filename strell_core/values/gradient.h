#pragma once

#include "values/rgbdata.h"

#include <QMap>
#include <QMetaType>
#include <QSharedDataPointer>
#include <QString>

class InStream;
class OutStream;
class QDataStream;

// A named, ordered set of colour stops (position -> colour, positions unique). Implicitly
// shared: copies share one data block until one of them changes, and every default-constructed
// gradient shares one empty block. Streams itself in the archive streams and in Qt data streams
// (inside QVariants, as the metatype "Gradient"), in the same layout.
class Gradient
{
public:
    using Stops = QMap<double, RGBData>;

    Gradient();
    Gradient(const QString &name, const Stops &stops);
    Gradient(const Gradient &other);
    Gradient &operator=(const Gradient &other);
    ~Gradient();

    QString name() const;
    void setName(const QString &name);
    const Stops &stops() const;
    void setStops(const Stops &stops);

    // True for gradients that share one data block.
    bool isSharedWith(const Gradient &other) const { return d.constData() == other.d.constData(); }

    // Same block, or equal names and stops (positions compared to 12 significant digits).
    friend bool operator==(const Gradient &a, const Gradient &b);
    friend bool operator!=(const Gradient &a, const Gradient &b) { return !(a == b); }

    // The stored colour word: alpha in bits 24-31, then red, green and blue.
    static quint32 colourWord(const RGBData &colour);
    // A stop read back: the four bytes of the word, temperature level 128, all components.
    static RGBData colourFromWord(quint32 word);
    static bool positionsEqual(double a, double b);

    // Registers the metatype and its data-stream form (done by every constructor as well).
    static void registerMetaType();

private:
    class Data;
    QSharedDataPointer<Data> d;
};

Q_DECLARE_METATYPE(Gradient)

// Name, stop count (32-bit), then position (double) and colour word (32-bit) per stop.
// Reading: a null name keeps the name; a count of 0 keeps the stops; a damaged stream
// (short, or a position that is not a number) sets the stream's status and changes nothing.
QDataStream &operator<<(QDataStream &stream, const Gradient &gradient);
QDataStream &operator>>(QDataStream &stream, Gradient &gradient);

// The same layout in the archive streams, without tags of its own. A damaged stream throws the
// stream's error and leaves the gradient unchanged.
InStream &operator>>(InStream &stream, Gradient &gradient);
OutStream &operator<<(OutStream &stream, const Gradient &gradient);
