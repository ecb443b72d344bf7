#pragma once

#include <QString>

// One row of a database's layout table. A table is a constant array of rows read up to the
// row whose array id is -1 ({-1, 0, "", 0}).
//
// flags: bit 31 binary form, bit 30 text form; bits 0 to 29 objects per file in the folder
// form (0: the whole array in one file). All 30 low bits set marks a transient array: never
// loaded or saved, and its changes do not mark the database modified.
struct ArrayLayout
{
    static constexpr quint32 BinaryForm = 0x80000000u;
    static constexpr quint32 TextForm = 0x40000000u;
    static constexpr quint32 ObjectsPerFileMask = 0x3fffffffu;
    static constexpr quint32 Transient = 0xbfffffffu;

    qint32 arrayId;
    quint32 flags;
    QString name;
    qint64 capacity;
};
