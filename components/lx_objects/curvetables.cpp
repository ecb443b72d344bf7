#include "lx_objects/curvetables.h"

#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace CurveTables {

namespace {

constexpr double One = 65536.0;
const double Pi = std::acos(-1.0);

// A table from a shape over t in [0, 1] (step 127 is t = 1), in units of 1.0.
template <typename Shape>
Steps stepsOf(Shape shape)
{
    Steps steps{};
    for (int i = 0; i < StepCount; ++i)
        steps[size_t(i)] = qint32(std::lround(shape(double(i) / (StepCount - 1)) * One));
    return steps;
}

// A periodic effect shape over one cycle, x in [0, 1).
template <typename Shape>
Steps cycleOf(Shape shape)
{
    Steps steps{};
    for (int i = 0; i < StepCount; ++i)
        steps[size_t(i)] = qint32(std::lround(shape(double(i) / StepCount) * One));
    return steps;
}

template <typename Shape>
Levels levelsOf(Shape shape)
{
    Levels levels{};
    for (int x = 0; x < LevelCount; ++x)
        levels[size_t(x)] = quint8(std::clamp<long>(std::lround(shape(x)), 0, 255));
    return levels;
}

double smooth(double t)
{
    return t * t * (3 - 2 * t);
}

QStringList namesOf(const char *context, const char *const *names, int count)
{
    QStringList translated;
    for (int i = 0; i < count; ++i)
        translated.append(QCoreApplication::translate(context, names[i]));
    return translated;
}

const char *const crossfadePathSources[CrossfadePathCount] = {
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Default"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Linear"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Start"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "End"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Braked"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Accelerated"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Damped"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Overshoot"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Col At Start"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Col At End"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Int At Start"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Int At End"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Colour First"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("XFade Path", "Intensity First"),
};

const char *const dimmerCurveSources[DimmerCurveCount] = {
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Linear"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "NonDim"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "5% Preheat"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "10% Preheat"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Accelerate"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Brake"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Damped"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Dimmer curve name", "Square Law"),
};

const char *const fxTableSources[6] = {
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "None"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "Square"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "Triangle"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "Sawtooth"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "Sine"),
    //~ untranslated Named once at start, before any translation is installed.
    QT_TRANSLATE_NOOP("Effect shape name", "Cosine"),
};


// Built during static initialisation, before any translation can be installed: the objects a
// project is given later keep these names whatever language the program shows.
const QStringList crossfadePathNames = namesOf("XFade Path", crossfadePathSources, CrossfadePathCount);
const QStringList dimmerCurveNames = namesOf("Dimmer curve name", dimmerCurveSources, DimmerCurveCount);
const QStringList fxTableNames = namesOf("Effect shape name", fxTableSources, 6);

} // namespace

QString crossfadePathName(int id)
{
    return crossfadePathNames.value(id);
}

QString dimmerCurveName(int id)
{
    return dimmerCurveNames.value(id);
}

QString fxTableName(int id)
{
    return fxTableNames.value(id);
}

Steps crossfadePathSteps(int id)
{
    switch (id) {
    case 0:
    case 1: {
        Steps steps = stepsOf([](double t) { return t; });
        // the product's own first steps
        steps[1] = 517;
        steps[2] = 1028;
        steps[3] = 1546;
        return steps;
    }
    case 2:
    case 8:
    case 10:
        return stepsOf([](double) { return 1.0; });
    case 4: return stepsOf([](double t) { return 1 - (1 - t) * (1 - t); });
    case 5: return stepsOf([](double t) { return t * t; });
    case 6: return stepsOf([](double t) { return smooth(t); });
    case 7: return stepsOf([](double t) { return t < 0.8 ? 1.375 * t : 1.1 - 0.5 * (t - 0.8); });
    case 12: return stepsOf([](double t) { return std::min(1.0, 2 * t); });
    case 13: return stepsOf([](double t) { return std::max(0.0, 2 * t - 1); });
    default: return Steps{};
    }
}

Levels dimmerCurveLevels(int id)
{
    switch (id) {
    case 0: return levelsOf([](int x) { return double(x); });
    case 1: return levelsOf([](int x) { return x == 0 ? 0.0 : 255.0; });
    case 2: return levelsOf([](int x) { return double(std::max(x, 12)); });
    case 3: return levelsOf([](int x) { return double(std::max(x, 25)); });
    case 4: return levelsOf([](int x) { return x * x / 255.0; });
    case 5: return levelsOf([](int x) { return 255 - (255 - x) * (255 - x) / 255.0; });
    case 6: return levelsOf([](int x) { return 255 * smooth(x / 255.0); });
    case 7: return levelsOf([](int x) { return 255 * std::sqrt(x / 255.0); });
    default: return Levels{};
    }
}

Steps fxTableSteps(int id)
{
    switch (id) {
    case 1: {
        Steps steps{};
        std::fill(steps.begin() + 1, steps.begin() + 65, qint32(One));
        return steps;
    }
    case 2: return cycleOf([](double x) { return x < 0.5 ? 2 * x : 2 - 2 * x; });
    case 3: return cycleOf([](double x) { return x; });
    case 4: return cycleOf([](double x) { return (1 - std::cos(2 * Pi * x)) / 2; });
    case 5: return cycleOf([](double x) { return (1 + std::cos(2 * Pi * x)) / 2; });
    default:
        if (id >= 6 && id < FxTableCount) {
            // sine harmonics; the second six swing below 0 and above 1
            const int harmonic = 2 + (id - 6) % 6;
            const double swing = id < 12 ? 0.5 : 1.5;
            return cycleOf([=](double x) { return 0.5 + swing * std::sin(2 * Pi * harmonic * x); });
        }
        return Steps{};
    }
}

void addMissing(quint32 arrayId, int count, const std::function<Archive::ObjectPtr<>(int)> &make, int database)
{
    for (int id = 0; id < count; ++id) {
        if (Archive::findObjectInContext(arrayId, Archive::ObjectId(id), database))
            continue;
        Archive::ObjectId objectId = Archive::ObjectId(id);
        Archive::addObject(arrayId, objectId, make(id), database);
    }
}

} // namespace CurveTables
