#pragma once

#include <QtGlobal>

#include <array>

class InStream;
class OutStream;

// The schedule of one DALI test: twelve bytes whose meaning depends on the kind in byte 2 and,
// for kinds 2 and 3, on a sub-kind. Bytes the current kind does not name keep what they held.
class DaliTestSchedule
{
public:
    static constexpr quint32 TypeCode = 188;

    // Kind 2, sub-kind 0, with bytes 4 and 8 set to 1.
    DaliTestSchedule();

    // The bytes the kind uses, between the tags 188.
    void load(InStream &in);
    void save(OutStream &out) const;

    quint8 byteAt(int offset) const { return m_bytes[size_t(offset)]; }
    void setByte(int offset, quint8 value) { m_bytes[size_t(offset)] = value; }
    quint16 shortAt(int offset) const;
    void setShort(int offset, quint16 value);
    quint32 wordAt(int offset) const;
    void setWord(int offset, quint32 value);

    quint8 kind() const { return m_bytes[2]; }

    friend bool operator==(const DaliTestSchedule &a, const DaliTestSchedule &b) { return a.m_bytes == b.m_bytes; }

private:
    std::array<quint8, 12> m_bytes{};
};

// The DALI test settings of a bus or of the project.
struct DaliTestSettings
{
    static constexpr quint32 TypeCode = 206;

    bool flagA = false;
    bool flagB = false;
    DaliTestSchedule scheduleA;
    DaliTestSchedule scheduleB;

    // The fields between the tags 206.
    void load(InStream &in);
    void save(OutStream &out) const;

    friend bool operator==(const DaliTestSettings &a, const DaliTestSettings &b)
    {
        return a.flagA == b.flagA && a.flagB == b.flagB && a.scheduleA == b.scheduleA && a.scheduleB == b.scheduleB;
    }
};

// Settings between their tags, as their holders store them.
void readDaliTestSettings(InStream &in, DaliTestSettings &settings);
void writeDaliTestSettings(OutStream &out, const DaliTestSettings &settings);
