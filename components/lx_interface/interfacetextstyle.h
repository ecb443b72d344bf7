#pragma once

#include <QDataStream>
#include <QMetaType>

namespace Interface {

// The text style of keypad displays and buttons, as theme values hold it.
enum TextStyle : int {};

inline QDataStream &operator<<(QDataStream &stream, TextStyle style)
{
    return stream << quint8(style);
}

inline QDataStream &operator>>(QDataStream &stream, TextStyle &style)
{
    quint8 value = 0;
    stream >> value;
    style = TextStyle(value);
    return stream;
}

} // namespace Interface

Q_DECLARE_METATYPE(Interface::TextStyle)
