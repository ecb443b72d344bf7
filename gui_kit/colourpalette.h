#pragma once

#include "values/rgbdata.h"

#include <QList>
#include <QObject>

// An ordered list of saved colours. Nameless and unstored: whoever makes palettes keeps them.
class ColourPalette : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    int count() const { return m_colours.size(); }
    // The blank colour outside the list.
    RGBData colourAt(int i) const;
    void addColour(const RGBData &colour);
    void removeColour(int i);
    // As a list move: the colours between shift by one.
    void moveColour(int from, int to);

Q_SIGNALS:
    void changed();

private:
    QList<RGBData> m_colours;
};
