/*
 * Formats dates by the locale's short pattern, with its year widened.
 */
#include "localdates.h"

#include <QRegularExpression>

namespace LocalDates {

QString dateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Each whole run of y is replaced, so "dd.MM.yy" becomes "dd.MM.yyyy".
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    return format;
}

QString date(const QDate &date, const QLocale &locale)
{
    return locale.toString(date, dateFormat(locale));
}

} // namespace LocalDates
