#pragma once

#include "values/rgbdata.h"

#include <QList>
#include <QObject>

// A short list of colours, most recent first, without repeats.
class ColourSwatch : public QObject
{
    Q_OBJECT

public:
    explicit ColourSwatch(int maximumCount = 8, QObject *parent = nullptr);

    int maximumCount() const { return m_maximumCount; }
    int count() const { return m_colours.size(); }
    QList<RGBData> colours() const { return m_colours; }

    // Puts the colour first, moving it there if it is already held and dropping the oldest when
    // the list would grow too long.
    void recordColour(const RGBData &colour);

Q_SIGNALS:
    void swatchChanged();
    void activeSwatchChanged();

private:
    int m_maximumCount;
    QList<RGBData> m_colours;
};
