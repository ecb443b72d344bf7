#pragma once

#include "archive/objectbase.h"

#include <QMap>
#include <QString>

#include <array>
#include <map>
#include <vector>

// One lighting controller (or touch device) of an imported project, array 19 "controller".
//
// The record keeps the controller's kind, number and name, the serial number of the unit that
// plays it in each replication of the project, and a block of settings whose layout depends on
// the kind. The system interprets only a few of those settings (the accessors below); the rest
// are carried so that a project written back holds what was read. The kind blocks are tables of
// stored fields (controller.cpp), so a new field or gate is one table row.
//
// Loading a kind 4 or 5 controller of versions 62 to 171 parks its legacy placements in
// CarryOver::legacyControllerPlacements() for the upgrade.
class Controller : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 111;
    static constexpr quint32 ReplicationCode = 407;

    // The serial number of the unit that plays the controller in one replication.
    struct Replication
    {
        QString serial;
        quint16 value = 0;

        friend bool operator==(const Replication &a, const Replication &b)
        {
            return a.serial == b.serial && a.value == b.value;
        }
    };

    Controller();
    ~Controller() override;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    Controller *clone() const override;

    quint8 kind() const { return m_kind; }
    // Sets the kind; the kind block starts over with every value zero.
    void setKind(quint8 kind);
    quint16 number() const { return m_number; }
    void setNumber(quint16 number) { m_number = number; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    const std::map<quint32, Replication> &replications() const { return m_replications; }
    void setReplication(quint32 id, const Replication &replication) { m_replications[id] = replication; }
    // Replication id -> serial, one entry per replication.
    QMap<quint32, QString> replicationEntries() const;

    quint32 videoPixelMatrixId() const;  // kind 2, else -1
    quint32 pixtureContainerId() const;  // kinds 4 and 5, else -1
    quint32 linkedControllerId() const;  // kind 1, else -1
    bool hasVideoOutput() const;         // kinds 4 and 5, else false

    // The values of the kind block in table order (signed values bit for bit); empty for a kind
    // without block.
    const std::vector<quint32> &kindBlock() const { return m_block; }
    // Sets one value of the kind block; an index beyond the block does nothing.
    void setKindValue(int index, quint32 value);

    // The carried common values, in stream order.
    quint32 commonValueA = 512;
    quint32 commonValueB = quint32(-1);
    quint32 commonValueC = 2;
    quint32 serialBaudRate = 38400;
    quint8 serialDataBits = 8;
    quint8 serialStopBits = 1;
    qint32 serialParity = 0;
    quint32 serialOption = quint32(-1);
    std::array<quint8, 24> byteTriples{};
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
    bool flagD = false;
    // Never stored.
    bool transientFlag = true;

private:
    void readReplications(InStream &in);
    void readKindBlock(InStream &in);
    void writeKindBlock(OutStream &out) const;

    quint8 m_kind = 0;
    quint16 m_number = 0;
    QString m_name;
    std::map<quint32, Replication> m_replications;
    std::vector<quint32> m_block;
};

// The name users see for a controller of array 19: its name, or "Controller N" ("Touch Device N"
// for a touch device) when it has none; with withNumberPrefix "N: " before it; unless brand is 3,
// the model name of the kind under that brand in parentheses after it. Empty for -1 or a
// missing controller, leaving usedDefaultName untouched; otherwise usedDefaultName (may be null)
// tells whether the name was empty.
QString controllerDisplayName(int controllerId, bool withNumberPrefix, quint8 brand, bool *usedDefaultName,
                              int database);
