#include "values/gradient.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QDataStream>

#include <stdexcept>

#include <cmath>
#include <mutex>

class Gradient::Data : public QSharedData
{
public:
    QString name;
    Stops stops;
};

namespace {
// Both stream kinds store a gradient alike: its name, the stop count, then each stop's position
// and colour word.
template <typename Stream>
Stream &writeGradient(Stream &stream, const Gradient &gradient)
{
    stream << gradient.name() << quint32(gradient.stops().size());
    for (auto i = gradient.stops().cbegin(); i != gradient.stops().cend(); ++i)
        stream << i.key() << Gradient::colourWord(i.value());
    return stream;
}
} // namespace

void Gradient::registerMetaType()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<Gradient>("Gradient");
        qRegisterMetaTypeStreamOperators<Gradient>("Gradient");
        qRegisterMetaType<RGBData>("RGBData");
        qRegisterMetaType<std::vector<RGBData>>("std::vector<RGBData>");
    });
}

namespace {
void registerGradientType()
{
    Gradient::registerMetaType();
}
} // namespace

// A gradient stored inside a variant can be read before the program has made any gradient.
Q_CONSTRUCTOR_FUNCTION(registerGradientType)

Gradient::Gradient()
{
    // Built on first use, after which every default gradient shares it.
    static const QSharedDataPointer<Data> empty = [] {
        registerMetaType();
        return QSharedDataPointer<Data>(new Data);
    }();
    d = empty;
}

Gradient::Gradient(const QString &name, const Stops &stops)
    : d(new Data)
{
    registerMetaType();
    d->name = name;
    d->stops = stops;
}

Gradient::Gradient(const Gradient &other) = default;
Gradient &Gradient::operator=(const Gradient &other) = default;
Gradient::~Gradient() = default;

QString Gradient::name() const
{
    return d->name;
}

void Gradient::setName(const QString &name)
{
    d->name = name;
}

const Gradient::Stops &Gradient::stops() const
{
    return d->stops;
}

void Gradient::setStops(const Stops &stops)
{
    d->stops = stops;
}

bool Gradient::positionsEqual(double a, double b)
{
    if (a == 0.0 || b == 0.0)
        return a == b;
    return std::fabs(a - b) * 1000000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

bool operator==(const Gradient &a, const Gradient &b)
{
    if (a.isSharedWith(b))
        return true;
    if (a.d->name != b.d->name || a.d->stops.size() != b.d->stops.size())
        return false;
    for (auto i = a.d->stops.cbegin(), j = b.d->stops.cbegin(); i != a.d->stops.cend(); ++i, ++j) {
        if (!Gradient::positionsEqual(i.key(), j.key()) || i.value() != j.value())
            return false;
    }
    return true;
}

quint32 Gradient::colourWord(const RGBData &colour)
{
    return colour.toArgb();
}

RGBData Gradient::colourFromWord(quint32 word)
{
    return RGBData::fromArgb(word);
}

QDataStream &operator<<(QDataStream &stream, const Gradient &gradient)
{
    return writeGradient(stream, gradient);
}

QDataStream &operator>>(QDataStream &stream, Gradient &gradient)
{
    QString name;
    quint32 count = 0;
    stream >> name >> count;
    Gradient::Stops stops;
    // Stops are read one at a time, so a damaged count ends at the end of the data instead of
    // allocating for it.
    for (quint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        double position = 0;
        quint32 word = 0;
        stream >> position >> word;
        if (stream.status() != QDataStream::Ok)
            break;
        if (std::isnan(position)) {
            stream.setStatus(QDataStream::ReadCorruptData);
            break;
        }
        if (!stops.contains(position))
            stops.insert(position, Gradient::colourFromWord(word));
    }
    if (stream.status() != QDataStream::Ok)
        return stream;
    if (!name.isNull())
        gradient.setName(name);
    if (count != 0)
        gradient.setStops(stops);
    return stream;
}

OutStream &operator<<(OutStream &stream, const Gradient &gradient)
{
    return writeGradient(stream, gradient);
}

InStream &operator>>(InStream &stream, Gradient &gradient)
{
    QString name;
    quint32 count = 0;
    stream >> name >> count;
    // Two values a stop: a count the rest of the stream cannot hold is a damaged stream.
    stream.checkCount(quint64(count) * 2);
    Gradient::Stops stops;
    for (quint32 i = 0; i < count; ++i) {
        double position = 0;
        quint32 word = 0;
        stream >> position >> word;
        if (std::isnan(position))
            throw std::runtime_error("Invalid gradient stop position");
        if (!stops.contains(position))
            stops.insert(position, Gradient::colourFromWord(word));
    }
    if (!name.isNull())
        gradient.setName(name);
    if (count != 0)
        gradient.setStops(stops);
    return stream;
}
