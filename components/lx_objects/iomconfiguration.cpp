/*
 * Reads and writes the nested records that describe what an IO module offers. Loading checks the
 * stream version before reading a field added later and resets that field first, so a reused
 * object keeps no old value. Saving has no version checks: it writes the newest layout in the
 * order load reads it, so a field added to one side needs its match in the other.
 */
#include "lx_objects/iomconfiguration.h"

#include "lx_objects/recordstreaming.h"

void IoMPropertyTemplate::load(InStream &in)
{
    const quint16 v = in.version();
    in >> name >> kind;
    Archive::readRecord(in, editor);
    textList.clear();
    if (v >= 127)
        Archive::readElement(in, textList);
    flag = false;
    if (v >= 143)
        in >> flag;
}

void IoMPropertyTemplate::save(OutStream &out) const
{
    out << name << kind;
    Archive::writeRecord(out, editor);
    Archive::writeElement(out, textList);
    out << flag;
}

void IoMTriggerConditionActionTemplate::load(InStream &in)
{
    in >> text1 >> text2;
    Archive::readElement(in, properties);
    textList.clear();
    if (in.version() >= 127)
        Archive::readElement(in, textList);
}

void IoMTriggerConditionActionTemplate::save(OutStream &out) const
{
    out << text1 << text2;
    Archive::writeElement(out, properties);
    Archive::writeElement(out, textList);
}

void IoMInstanceStatusVariable::load(InStream &in)
{
    // The stream holds a signed byte, so a kind of 200 is stored as -56 and the cast brings back
    // 200.
    qint8 stored = 0;
    in >> text1 >> text2 >> stored;
    kind = quint8(stored);
}

void IoMInstanceStatusVariable::save(OutStream &out) const
{
    out << text1 << text2 << qint8(kind);
}

void IoMConfiguration::load(InStream &in)
{
    const quint16 v = in.version();
    in >> text1;
    Archive::readElement(in, propertiesA);
    propertiesB.clear();
    if (v >= 150)
        Archive::readElement(in, propertiesB);
    Archive::readElement(in, templates);
    if (v < 143) {
        // Properties of action templates were flagged before the flag was stored.
        const auto actions = templates.find(ActionTemplates);
        // IoMPropertyTemplate::load leaves the flag false below version 143, so this has to follow
        // the read of the templates. Using find avoids adding an empty action entry, which save
        // would then write out.
        if (actions != templates.end()) {
            for (IoMTriggerConditionActionTemplate &t : actions->second)
                for (IoMPropertyTemplate &property : t.properties)
                    property.flag = true;
        }
    }
    flag = false;
    if (v >= 150)
        in >> flag;
    statusVariables.clear();
    if (v >= 206)
        Archive::readElement(in, statusVariables);
    text2.clear();
    if (v >= 207)
        in >> text2;
}

void IoMConfiguration::save(OutStream &out) const
{
    out << text1;
    Archive::writeElement(out, propertiesA);
    Archive::writeElement(out, propertiesB);
    Archive::writeElement(out, templates);
    out << flag;
    Archive::writeElement(out, statusVariables);
    out << text2;
}
