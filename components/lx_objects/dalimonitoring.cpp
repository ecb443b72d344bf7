/*
 * Holds what is known about the ballasts on a DALI bus, streams it, and turns status bits into
 * readable text. The base class names the general faults; the plain and the emergency ballast
 * build on that text and decide when it reads OK. A bus record owns its ballasts through pointers
 * to the base class, so copying it clones them one by one.
 */
#include "lx_objects/dalimonitoring.h"

#include "streams/instream.h"
#include "streams/outstream.h"

#include <QStringList>

namespace DaliMonitoring {

namespace {

// The texts of the status bits 0 to 7; bit 5 has none.
const char *const StatusTexts[8] = {
    "Control Gear Fault", "Lamp Failure", "Arc Power On", "Arc Power Outside Limits",
    "Fade Running",       nullptr,        "Missing Short Address", "Awaiting Arc Power Command",
};

} // namespace

AbstractBallastData::~AbstractBallastData() = default;

QString AbstractBallastData::statusText() const
{
    // After a communication error the status bits are not looked at.
    if (communicationError)
        return QStringLiteral("Communication Error");
    QStringList texts;
    for (int bit = 0; bit < 8; ++bit) {
        // Status 0x06 gives "Lamp Failure, Arc Power On". Bit 5 has no text, so alone it leaves
        // the result empty.
        if ((status & (1u << bit)) && StatusTexts[bit])
            texts.append(QString::fromLatin1(StatusTexts[bit]));
    }
    return texts.join(QStringLiteral(", "));
}

// Only the error mark is streamed; the status byte keeps the value it had.
void BallastData::load(InStream &in)
{
    in >> communicationError;
}

void BallastData::save(OutStream &out)
{
    out << communicationError;
}

quint32 BallastData::typeId() const
{
    return TypeCode;
}

BallastData *BallastData::clone() const
{
    return new BallastData(*this);
}

QString BallastData::statusText() const
{
    // The base is called by its qualified name, since a plain call would come back to this
    // override.
    const QString text = AbstractBallastData::statusText();
    return text.isEmpty() ? QStringLiteral("OK") : text;
}

void EmergencyBallastData::load(InStream &in)
{
    in >> communicationError;
    // Both times sit between the error mark and the bytes; save writes the same order. Neither
    // status nor emergencyMode is part of it.
    in.readDateTime(timeA);
    in.readDateTime(timeB);
    in >> emergencyA >> emergencyStatus >> emergencyFlag >> emergencyB >> emergencyC >> emergencyD >> emergencyE
        >> emergencyF;
}

void EmergencyBallastData::save(OutStream &out)
{
    out << communicationError;
    out.writeDateTime(timeA);
    out.writeDateTime(timeB);
    out << emergencyA << emergencyStatus << emergencyFlag << emergencyB << emergencyC << emergencyD << emergencyE
        << emergencyF;
}

quint32 EmergencyBallastData::typeId() const
{
    return TypeCode;
}

EmergencyBallastData *EmergencyBallastData::clone() const
{
    return new EmergencyBallastData(*this);
}

// Joins the general status with the emergency state. OK appears only when the base text is empty,
// emergencyStatus is 0 and bit 0x04 of emergencyMode is clear.
QString EmergencyBallastData::statusText() const
{
    QStringList texts;
    const QString base = AbstractBallastData::statusText();
    if (!base.isEmpty())
        texts.append(base);
    if (emergencyStatus != 0) {
        // One running test is named at most, the function test first, while both pending tests can
        // be listed. Status 0x0D gives "Function Test Running, Function Test Pending, Duration
        // Test Pending".
        if (emergencyStatus & 0x01)
            texts.append(QStringLiteral("Function Test Running"));
        else if (emergencyStatus & 0x02)
            texts.append(QStringLiteral("Duration Test Running"));
        if (emergencyStatus & 0x04)
            texts.append(QStringLiteral("Function Test Pending"));
        if (emergencyStatus & 0x08)
            texts.append(QStringLiteral("Duration Test Pending"));
    } else if (emergencyMode & 0x04) {
        texts.append(QStringLiteral("Emergency"));
    } else if (texts.isEmpty()) {
        texts.append(QStringLiteral("OK"));
    }
    return texts.join(QStringLiteral(", "));
}

// Members are copied by name here and again in the assignment, so a new member has to be added to
// both.
BusRecord::BusRecord(const BusRecord &other)
    : mapA(other.mapA),
      mapB(other.mapB),
      testSettings(other.testSettings),
      times(other.times),
      value1(other.value1),
      value2(other.value2),
      mapC(other.mapC),
      value3(other.value3),
      value4(other.value4),
      value5(other.value5),
      value6(other.value6),
      value7(other.value7)
{
    // clone() keeps the concrete kind of each ballast; empty slots stay null.
    for (size_t i = 0; i < ballasts.size(); ++i) {
        if (other.ballasts[i])
            ballasts[i].reset(other.ballasts[i]->clone());
    }
}

BusRecord &BusRecord::operator=(const BusRecord &other)
{
    if (this != &other) {
        // Cloning happens before anything is changed, so if it throws, this record is left as it
        // was. After the swap the old ballasts belong to the copy and go with it at the end of the
        // block.
        BusRecord copy(other);
        std::swap(ballasts, copy.ballasts);
        mapA = std::move(copy.mapA);
        mapB = std::move(copy.mapB);
        testSettings = copy.testSettings;
        times = copy.times;
        value1 = copy.value1;
        value2 = copy.value2;
        mapC = std::move(copy.mapC);
        value3 = copy.value3;
        value4 = copy.value4;
        value5 = copy.value5;
        value6 = copy.value6;
        value7 = copy.value7;
    }
    return *this;
}

} // namespace DaliMonitoring
