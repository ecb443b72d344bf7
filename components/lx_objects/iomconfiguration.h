#pragma once

#include "lx_objects/iompropertyeditortemplate.h"

#include <QString>
#include <QStringList>

#include <list>
#include <map>
#include <vector>

class InStream;
class OutStream;

// One property an IO module offers: its name, kind and editor.
struct IoMPropertyTemplate
{
    static constexpr quint32 TypeCode = 278;
    static quint32 typeId() { return TypeCode; }

    QString name;
    quint8 kind = 255;
    IoMPropertyEditorTemplate editor;
    std::list<QString> textList; // from version 127
    bool flag = false;           // from version 143

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A trigger, condition or action an IO module offers, with its properties.
struct IoMTriggerConditionActionTemplate
{
    static constexpr quint32 TypeCode = 279;
    static quint32 typeId() { return TypeCode; }

    QString text1;
    QString text2;
    std::vector<IoMPropertyTemplate> properties;
    std::list<QString> textList; // from version 127

    void load(InStream &in);
    void save(OutStream &out) const;
};

// A status variable of an IO-module instance.
struct IoMInstanceStatusVariable
{
    static constexpr quint32 TypeCode = 420;
    static quint32 typeId() { return TypeCode; }

    QString text1;
    QString text2;
    quint8 kind = 0; // stored as int8

    void load(InStream &in);
    void save(OutStream &out) const;
};

// What an IO module offers: properties, and templates keyed by the array id of what they make
// (16 trigger, 17 condition, 18 action).
struct IoMConfiguration
{
    static constexpr quint32 TypeCode = 280;
    static constexpr quint32 ActionTemplates = 18;
    static quint32 typeId() { return TypeCode; }

    QString text1;
    std::vector<IoMPropertyTemplate> propertiesA;
    std::vector<IoMPropertyTemplate> propertiesB;
    std::map<quint32, std::vector<IoMTriggerConditionActionTemplate>> templates;
    bool flag = false;
    std::vector<IoMInstanceStatusVariable> statusVariables;
    QString text2;

    void load(InStream &in);
    void save(OutStream &out) const;
};
