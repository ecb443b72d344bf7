#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <string>

// A program version: major, minor and patch numbers and a stage byte, four bytes in all.
// The stage byte's top two bits give the kind (release, "RC", "BETA", "DEBUG"), its low six bits
// the stage number. Within one major.minor.patch, DEBUG < BETA < RC < release.
class SoftwareVersion
{
public:
    enum Stage : quint8 { Release = 0x00, RC = 0x40, Beta = 0x80, Debug = 0xC0 };
    static constexpr quint8 StageKindMask = 0xC0;
    static constexpr quint8 StageNumberMask = 0x3F;

    constexpr SoftwareVersion() = default;
    constexpr SoftwareVersion(quint8 major, quint8 minor, quint8 patch, quint8 stage = 0)
        : m_major(major), m_minor(minor), m_patch(patch), m_stage(stage)
    {
    }

    // The version of this build.
    static SoftwareVersion current();

    // "2.7", "2.7.7", "2.7.7 RC3", "2.7.7.RC3"; anything else gives the empty version.
    static SoftwareVersion fromString(const QString &text);
    // fileForm always writes the patch and joins the stage with "." instead of " ".
    QString toString(bool fileForm = false) const;
    std::string toStdString(bool fileForm = false) const;

    // The four bytes major, minor, patch, stage.
    QByteArray toByteArray() const;
    static SoftwareVersion fromByteArray(const QByteArray &bytes);

    quint8 majorNumber() const { return m_major; }
    quint8 minorNumber() const { return m_minor; }
    quint8 patchNumber() const { return m_patch; }
    quint8 stageByte() const { return m_stage; }
    Stage stageKind() const { return Stage(m_stage & StageKindMask); }
    quint8 stageNumber() const { return m_stage & StageNumberMask; }
    bool isEmpty() const { return m_major == 0 && m_minor == 0 && m_patch == 0 && m_stage == 0; }

    friend bool operator==(const SoftwareVersion &a, const SoftwareVersion &b)
    {
        return a.m_major == b.m_major && a.m_minor == b.m_minor && a.m_patch == b.m_patch
            && a.m_stage == b.m_stage;
    }
    friend bool operator!=(const SoftwareVersion &a, const SoftwareVersion &b) { return !(a == b); }
    friend bool operator<(const SoftwareVersion &a, const SoftwareVersion &b);
    friend bool operator>(const SoftwareVersion &a, const SoftwareVersion &b) { return b < a; }
    friend bool operator<=(const SoftwareVersion &a, const SoftwareVersion &b) { return !(b < a); }
    friend bool operator>=(const SoftwareVersion &a, const SoftwareVersion &b) { return !(a < b); }

private:
    quint8 m_major = 0;
    quint8 m_minor = 0;
    quint8 m_patch = 0;
    quint8 m_stage = 0;
};

Q_DECLARE_METATYPE(SoftwareVersion)
