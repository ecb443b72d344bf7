#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// What the two text stream classes share: element names of codes and the text forms of dates and
// times. Not used outside the text streams.
class TextStreamNames
{
public:
    enum : quint32 {
        Int32Code = 0,
        Int16Code = 1,
        Int8Code = 2,
        UInt32Code = 3,
        UInt16Code = 4,
        UInt8Code = 5,
        FloatCode = 10,
        DoubleCode = 11,
        BoolCode = 12,
        StringCode = 13,
        QUuidCode = 14,
        QPointCode = 17,
        QByteArrayCode = 21,
        QDateTimeCode = 22,
        QDateCode = 23,
        QTimeCode = 25,
        QRectCode = 26,
        QSizeCode = 27,
        UInt64Code = 28,
        QPointFCode = 29,
        QSizeFCode = 30,
        QVariantCode = 32,
        QStringListCode = 33,
        Int64Code = 36,
    };

    // The registered name of a code; "QPoint" for the point code, which has no registered name.
    // Throws the registry's error for any other unregistered code.
    static QString elementName(quint32 code);
    // " code=\"N\"" when the element name alone would resolve to another code, else empty.
    static QString codeAttribute(quint32 code);
    // The element of raw byte blocks, which have no type code.
    static QString rawElementName() { return QStringLiteral("raw"); }

    static QString timeText(const QTime &time);
    static QString dateText(const QDate &date);
    static QString dateTimeText(const QDateTime &dateTime);
    static QTime timeFromText(const QString &text);
    static QDate dateFromText(const QString &text);
    static QDateTime dateTimeFromText(const QString &text);

    // Whether a byte array survives the plain form: valid UTF-8 without "<" (and no carriage
    // return, which text tools may drop).
    static bool isPlainText(const QByteArray &bytes);
};
