/*
 * Translates type codes into element names, and dates and times into text and back. The writing
 * functions give an empty text for an invalid date or time, and the reading ones turn an empty
 * text back into a null value. The two format strings are file-level objects, so these functions
 * must not run during another file's static initialisation.
 */
#include "streams/textstreamnames.h"

#include "streams/registry.h"

#include <QLocale>

namespace {
// Qt's text form of dates, with the English names of the C locale so that a file reads the same
// on every machine.
const QString dateFormat = QStringLiteral("ddd MMM d yyyy");
const QString dateTimeFormat = QStringLiteral("ddd MMM d HH:mm:ss yyyy");
} // namespace

QString TextStreamNames::elementName(quint32 code)
{
    if (code == QPointCode)
        return QStringLiteral("QPoint");
    return Archive::Registry::nameForCode(code);
}

// Looks the name up again and compares the code found. If a shared name resolves to 40 while the
// code is 351, the result names 351; its leading space separates it from the element name.
QString TextStreamNames::codeAttribute(quint32 code)
{
    if (code == QPointCode || Archive::Registry::findCode(elementName(code)) == code)
        return QString();
    return QStringLiteral(" code=\"%1\"").arg(code);
}

QString TextStreamNames::timeText(const QTime &time)
{
    if (time.isValid() && time.msec() != 0)
        return time.toString(Qt::ISODateWithMs);
    return time.toString(Qt::TextDate);
}

QString TextStreamNames::dateText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QLocale::c().toString(date, dateFormat);
}

// Local times on a whole second take the plain form, as in "Mon Jan 5 09:03:00 2015". Others use
// the ISO form, which keeps milliseconds and marks UTC with a Z.
QString TextStreamNames::dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    // The plain form has neither milliseconds nor a time zone.
    if (dateTime.timeSpec() == Qt::LocalTime && dateTime.time().msec() == 0)
        return QLocale::c().toString(dateTime, dateTimeFormat);
    return dateTime.toString(Qt::ISODateWithMs);
}

QTime TextStreamNames::timeFromText(const QString &text)
{
    if (text.isEmpty())
        return QTime();
    return QTime::fromString(text, Qt::TextDate);
}

QDate TextStreamNames::dateFromText(const QString &text)
{
    if (text.isEmpty())
        return QDate();
    QDate date = QLocale::c().toDate(text, dateFormat);
    if (!date.isValid())
        date = QDate::fromString(text, Qt::TextDate); // written with the local names
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    return date;
}

QDateTime TextStreamNames::dateTimeFromText(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    // The first form that parses wins. The last attempt is needed for the ISO texts that
    // dateTimeText writes.
    QDateTime dateTime = QLocale::c().toDateTime(text, dateTimeFormat);
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(text, Qt::TextDate);
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(text, Qt::ISODateWithMs);
    return dateTime;
}

bool TextStreamNames::isPlainText(const QByteArray &bytes)
{
    if (bytes.isNull())
        return true;
    if (bytes.contains('<') || bytes.contains('\r'))
        return false;
    // Invalid UTF-8 does not survive the round trip: byte FF decodes to the replacement character,
    // which encodes as three other bytes.
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}
