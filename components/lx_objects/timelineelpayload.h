#pragma once

#include "lx_objects/colourgradient.h"
#include "lx_objects/contourparameters.h"
#include "lx_objects/dynamictext.h"
#include "lx_objects/particlesystem.h"
#include "lx_objects/payloadfields.h"
#include "lx_objects/presetparametermap.h"
#include "lx_objects/textproperties.h"

#include "values/rgbdata.h"

#include <QString>

#include <optional>
#include <vector>

// The kind-specific settings of a timeline element. Each kind's stored form is a list of items
// (the table in timelineelpayload.cpp): numbered values, whose widths the items give, and the
// members some kinds embed. A payload is made for one kind and keeps every value as read;
// the element part owns it and makes a new one when its kind changes.
class TimelineElPayload
{
public:
    enum class Member : quint8 {
        Value,          // a numbered value of the item's op
        Gradient,       // `gradient` between tags 185
        Colour,         // `colour` as six bytes
        Contour,        // `contour` between tags 194
        NamedValues,    // `namedValues`, the list of kind 14
        Parameters,     // `parameters` between tags 183
        Text,           // `text` between tags 197
        TextProperties, // `textProperties` between tags 195
        Particles,      // `particles` between tags 273
        OldWords,       // four uint32 of versions 105-108 (kind 200), into w1 and w3
        OldTextColour,  // the byte of versions before 103 after the text slot (kind 208)
    };

    struct Item
    {
        Member member;
        Payload::Op op = Payload::Op::U8;
        quint16 from = 0;
        quint16 upTo = 0xFFFF;
        quint32 fallback = 0; // an absent value
        quint32 initial = 0;  // a new payload's value
        quint16 except = 0;   // a version in the range without the item (0: none)
    };
    using Items = std::vector<Item>;

    struct NamedValue
    {
        QString name;
        std::optional<qint32> value; // empty entries are listed but not stored
    };

    // The items of the kind; null for kinds without a payload.
    static const Items *itemsOf(qint32 kind);

    // A payload of the kind with its defaults.
    explicit TimelineElPayload(qint32 kind);

    qint32 kind() const { return m_kind; }

    // The stored form. Old forms may change the element's colours (kinds 8 and 208).
    void load(InStream &in, std::vector<RGBData> &colours);
    void save(OutStream &out) const;

    float floatValue(int slot) const { return Payload::toFloat(values.at(size_t(slot))); }
    void setFloatValue(int slot, float value) { values.at(size_t(slot)) = Payload::fromFloat(value); }

    std::vector<quint32> values; // bit patterns, signed values sign-extended, floats as bits
    ColourGradient gradient;
    RGBData colour;
    ContourParameters contour;
    std::vector<NamedValue> namedValues;
    PresetParameterMap parameters;
    DynamicText text;
    TextProperties textProperties;
    ParticleSystem particles;

private:
    void readItems(InStream &in, const Items &items, std::vector<RGBData> &colours);
    void readOldKind8(InStream &in, std::vector<RGBData> &colours);
    void applyFixedValueRules(quint16 version);

    qint32 m_kind;
};
