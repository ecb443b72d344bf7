#pragma once

#include "lx_interface/bitmapfont.h"

#include "archive/objectbase.h"

#include <QString>

// A complete bitmap font carried by imported projects (array 11 "dynamic_text_font" by name).
class FontData : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 202;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    FontData *clone() const override;

    QString name;
    quint32 setting1 = 0;
    QString text1;
    quint32 setting2 = 16;
    quint8 setting3 = 0;
    quint8 setting4 = 1;
    BitmapFont bitmap;
};
