#pragma once

#include <QString>

#include <list>
#include <map>
#include <vector>

class InStream;
class OutStream;

// One value range of a function's channel: its bounds, name and flags (bit 3: inverted).
struct ParamRange
{
    static constexpr quint32 TypeCode = 113;
    static constexpr quint32 ModeCode = 112;
    static constexpr quint16 Inverted = 0x0008;
    static quint32 typeId() { return TypeCode; }

    quint16 low = 0xFFFF;
    quint16 high = 0xFFFF;
    QString name;
    quint16 flags = 0;
    quint16 mode = 0;

    void load(InStream &in);
    void save(OutStream &out) const;
};

// The channel parameters of one function of a fixture-type element.
struct Parameter
{
    static constexpr quint32 TypeCode = 114;
    static quint32 typeId() { return TypeCode; }

    qint32 size = -1; // 2 and 3: a 16-bit function
    quint16 valueA = 0xFFFF;
    quint16 valueB = 0;
    quint16 valueC = 0;
    qint32 mode = 1;
    bool keepValueC = false;
    bool flag17 = false;
    quint16 value18 = 0;
    std::vector<ParamRange> ranges;

    void load(InStream &in);
    void save(OutStream &out) const;
    // 0xffff for a 16-bit function, 0x00ff otherwise.
    quint16 fullScale() const;
};

struct ConstChanInfo
{
    static constexpr quint32 TypeCode = 115;
    static quint32 typeId() { return TypeCode; }
    quint16 value1 = 0;
    quint8 value2 = 0;
    void load(InStream &in);
    void save(OutStream &out) const;
};

struct DuplicateChanInfo
{
    static constexpr quint32 TypeCode = 299;
    static quint32 typeId() { return TypeCode; }
    quint16 value1 = 0;
    quint16 value2 = 0;
    void load(InStream &in);
    void save(OutStream &out) const;
};

struct PatchPointData
{
    static constexpr quint32 TypeCode = 116;
    static quint32 typeId() { return TypeCode; }
    qint32 value1 = 256;
    quint16 value2 = 0;
    void load(InStream &in);
    void save(OutStream &out) const;
};

// One addressable element of a fixture type: the functions it offers with their channel
// parameters, and flags (bit 0 and bit 2: colour mixing; bit 12: flagged in pixel maps). Old
// projects kept one inside every fixture element; the reader converts their older forms.
struct FixtureModelElement
{
    static constexpr quint32 TypeCode = 130;
    static quint32 typeId() { return TypeCode; }

    QString name;
    quint16 position = 0;
    quint16 secondNumber = 1;
    std::map<quint32, Parameter> parameters;
    std::vector<ConstChanInfo> constChannels;
    std::vector<DuplicateChanInfo> duplicateChannels;
    std::list<PatchPointData> patchPoints;
    quint16 value96 = 360;
    quint16 value98 = 0;
    quint16 value100 = 220;
    quint16 value102 = 0;
    bool flag104 = false;
    quint16 flags = 0;

    void clear() { *this = FixtureModelElement(); }
    void load(InStream &in);
    void save(OutStream &out) const;

    bool hasFunction(quint32 functionId) const { return parameters.count(functionId) > 0; }

private:
    void renumberOldFunctions();
    void resetValueC();
    void convertColourMixing();
};
