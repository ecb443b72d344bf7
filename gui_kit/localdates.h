#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// How the program writes a date where nothing else is asked for: the locale's short form, the
// year always with four digits, so that a date reads the same in a field, a title and a message.
// Any thread.
namespace LocalDates {

// The locale's short date format with a four-digit year ("M/d/yyyy", "dd.MM.yyyy", "yyyy/M/d").
QString dateFormat(const QLocale &locale = QLocale());
QString date(const QDate &date, const QLocale &locale = QLocale());

} // namespace LocalDates
