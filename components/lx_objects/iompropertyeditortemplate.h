#pragma once

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

class InStream;
class OutStream;

// The editor of one IO-module property: a kind (0 choice, 1 integer, 2 number, 3 text, 4 switch,
// 5 three texts; 255 none) and that kind's data. Changing the kind replaces the data with the
// new kind's defaults.
class IoMPropertyEditorTemplate
{
public:
    static constexpr quint32 TypeCode = 277;
    static constexpr quint8 NoKind = 255;
    static quint32 typeId() { return TypeCode; }

    using Item = std::pair<QString, QVariant>; // label, value

    quint8 kind() const { return m_kind; }
    void setKind(quint8 kind);

    void load(InStream &in);
    void save(OutStream &out) const;

    // Kind 0.
    std::vector<Item> items;
    qint32 selected = -1;
    // Kinds 1 and 2 (value and decimals as integers), 3 and 5 (texts), 4 (state).
    qint32 intMinimum = 0;
    qint32 intMaximum = 255;
    qint32 intStep = 1;
    qint32 intValue = 0;
    double minimum = 0.0;
    double maximum = 1.0;
    double step = 0.1;
    qint32 decimals = 2;
    QString text1;
    QString text2;
    QString text3;
    bool state = false;

private:
    void readItems(InStream &in);

    quint8 m_kind = NoKind;
};
