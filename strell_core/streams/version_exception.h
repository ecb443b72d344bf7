#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <stdexcept>
#include <string>

// A file needs a newer format version than this program reads. Carries the highest version the
// reader supports, the file's version and, when the file has one, its header block (the version
// stamp of the program that wrote it).
class version_exception : public std::runtime_error
{
public:
    version_exception(const std::string &what, quint16 supportedVersion, quint16 fileVersion,
                      const QByteArray &fileHeader = QByteArray())
        : std::runtime_error(what), m_supportedVersion(supportedVersion), m_fileVersion(fileVersion),
          m_fileHeader(fileHeader)
    {
    }

    quint16 supportedVersion() const { return m_supportedVersion; }
    quint16 fileVersion() const { return m_fileVersion; }
    const QByteArray &fileHeader() const { return m_fileHeader; }

private:
    quint16 m_supportedVersion;
    quint16 m_fileVersion;
    QByteArray m_fileHeader;
};
