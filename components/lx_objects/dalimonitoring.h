#pragma once

#include "lx_objects/dalitestsettings.h"

#include "values/datetime.h"

#include <QString>

class InStream;
class OutStream;

#include <array>
#include <map>
#include <memory>

// The monitoring data of DALI control gear. Nothing in the program fills it; the records exist
// so that the registry can make them and their status texts can be shown. The texts are the
// DALI ones and are not translated.
namespace DaliMonitoring {

// The state of one control gear.
class AbstractBallastData
{
public:
    static constexpr quint32 TypeCode = 214;

    virtual void load(InStream &in) = 0;
    virtual void save(OutStream &out) = 0;
    virtual quint32 typeId() const = 0;
    virtual ~AbstractBallastData();
    virtual AbstractBallastData *clone() const = 0;
    // The texts of the status bits (the bits of the DALI QUERY STATUS answer), joined by ", ";
    // "Communication Error" alone when the gear did not answer.
    virtual QString statusText() const;

    bool communicationError = false;
    qint32 valueA = -1;
    qint32 valueB = 256;
    quint8 status = 0;
    DateTime timestamp;
    quint8 valueC = 255;
};

// A plain control gear: "OK" when no status bit has a text.
class BallastData : public AbstractBallastData
{
public:
    static constexpr quint32 TypeCode = 215;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    BallastData *clone() const override;
    QString statusText() const override;
};

// An emergency control gear, with its test states.
class EmergencyBallastData : public AbstractBallastData
{
public:
    static constexpr quint32 TypeCode = 216;

    void load(InStream &in) override;
    void save(OutStream &out) override;
    quint32 typeId() const override;
    EmergencyBallastData *clone() const override;
    QString statusText() const override;

    DateTime timeA;
    DateTime timeB;
    quint8 emergencyA = 0;
    quint8 emergencyStatus = 0;
    bool emergencyFlag = false;
    quint8 emergencyB = 0;
    quint16 emergencyC = 0;
    quint8 emergencyD = 0;
    quint16 emergencyE = 0;
    quint8 emergencyF = 255;
    quint8 emergencyMode = 0; // not stored
    quint8 emergencyG = 0;    // not stored
};

// The monitoring record of one bus. It has no stored form of its own.
class BusRecord
{
public:
    static constexpr quint32 TypeCode = 213;

    BusRecord() = default;
    BusRecord(const BusRecord &other);
    BusRecord &operator=(const BusRecord &other);

    std::array<std::unique_ptr<AbstractBallastData>, 64> ballasts;
    std::map<qint32, qint32> mapA;
    std::map<qint32, qint32> mapB;
    DaliTestSettings testSettings;
    std::array<DateTime, 5> times;
    qint32 value1 = 0;
    quint8 value2 = 0;
    std::map<qint32, qint32> mapC;
    qint32 value3 = -1;
    qint64 value4 = -1;
    quint8 value5 = 64;
    qint64 value6 = -1;
    quint8 value7 = 64;
};

} // namespace DaliMonitoring
