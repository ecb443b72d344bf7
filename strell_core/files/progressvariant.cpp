/*
 * Turns a value and its maximum into the percentage and label of a progress bar, and unpacks such
 * a value from a QVariant. A maximum of 0 means unknown and leaves the percentage out of the
 * label.
 */
#include "files/progressvariant.h"

#include <QVariant>

#include <climits>

namespace {
const int progressVariantTypeId = qRegisterMetaType<ProgressVariant>("ProgressVariant");
}

int ProgressVariant::barProgress() const
{
    if (maximum == 0)
        return -1;
    // Computed wide: byte counts times 100 may not fit 64 bits.
    const unsigned __int128 percent = (unsigned __int128)value * 100u / maximum;
    // The division rounds down, so 3 of 8 gives 37.
    return percent > unsigned(INT_MAX) ? INT_MAX : int(percent);
}

QString ProgressVariant::barText() const
{
    QString result = text;
    if (!result.isEmpty())
        result += QLatin1Char(' ');
    if (maximum != 0)
        result += QString::number(barProgress()) + QLatin1Char('%');
    return result;
}

ProgressVariant ProgressVariant::fromVariant(const QVariant &variant)
{
    Q_UNUSED(progressVariantTypeId);
    if (variant.canConvert<ProgressVariant>())
        return variant.value<ProgressVariant>();
    return ProgressVariant();
}
