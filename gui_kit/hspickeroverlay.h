#pragma once

#include <QObject>

class HSPicker;
class QPainter;

// Extra marks on a hue-saturation wheel, painted after the disc and the marker. Emit changed()
// when they need repainting.
class HSPickerOverlay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void paint(QPainter *painter, HSPicker *picker) = 0;

Q_SIGNALS:
    void changed();
};
