#pragma once

#include "archive/objectbase.h"

#include <QByteArray>
#include <QString>

#include <map>

// The files of an imported project's web interface, misc object 6: entries by name, a flag and
// a text; kept, not interpreted.
class WebInterfaceProperties : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 177;

    struct Entry
    {
        QByteArray data;
        quint8 value = 0;
    };

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    WebInterfaceProperties *clone() const override;

    std::map<QString, Entry> entries;
    bool flag = false;
    QString text;
};
