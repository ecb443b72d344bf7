/*
 * Declares a stored object of plain fields, copied whole by clone and streamed directly by load
 * and save.
 */
#pragma once

#include "archive/objectbase.h"

#include <QString>

// A KiNET power supply, array 21 "kinet_power_supply"; carried unchanged.
class KinetPowerSupply : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 200;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    KinetPowerSupply *clone() const override;

    // The member types fix the stored widths: widening value2 from 8 bits, for example, would
    // shift the fields after it in existing streams.
    QString name;
    quint32 value1 = 0;
    quint8 value2 = 0;
    bool flag = false;
    quint32 ipAddress = 0x0A000000; // 10.0.0.0
    quint32 value3 = 0;
    QString text1;
    QString text2;
};
