#pragma once

#include <QMetaType>
#include <QString>

// A progress value shown as a bar inside an item view cell. The cell painter of the GUI
// toolkit draws it from barProgress() and barText().
struct ProgressVariant
{
    quint64 value = 0;
    quint64 maximum = 0;
    QString text;

    // 0 to 100, or -1 for a busy bar when the maximum is unknown (0).
    int barProgress() const;
    // The text, a blank when there is one, and the percentage when the maximum is known.
    QString barText() const;

    // Takes a ProgressVariant out of a QVariant, converting when Qt can; else an empty value.
    static ProgressVariant fromVariant(const QVariant &variant);
};

Q_DECLARE_METATYPE(ProgressVariant)
