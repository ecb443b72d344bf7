#include "archive/archive_exception.h"

#include <QCoreApplication>
#include <QObject>

#include <cstdio>
#include <iterator>

namespace Archive {

archive_exception::archive_exception(qint32 code, qint32 objectId, qint32 arrayId, qint32 databaseId)
    : std::runtime_error(std::string())
    , m_code(code)
    , m_databaseId(databaseId)
    , m_arrayId(arrayId)
    , m_objectId(objectId)
{
    // Formatted once here so that what() is a plain read, safe from any thread.
    std::snprintf(m_text, sizeof m_text, "Archive error %d (ObjId %u, ArrayId %u, dbId %u)", int(m_code),
                  unsigned(quint32(m_objectId)), unsigned(quint32(m_arrayId)), unsigned(quint32(m_databaseId)));
}

const char *archive_exception::what() const noexcept
{
    return m_text;
}

namespace {

// Indexed by code. The texts are the translation source strings, so their spelling stays as it
// has always been shipped.
const char *const errorTexts[] = {
    QT_TR_NOOP("Internal error"),
    QT_TR_NOOP("Commit failure"),
    QT_TR_NOOP("Database already present"),
    QT_TR_NOOP("Database not present"),
    QT_TR_NOOP("Database not initialised"),
    QT_TR_NOOP("File open error"),
    QT_TR_NOOP("Unknown array"),
    QT_TR_NOOP("File save error"),
    QT_TR_NOOP("Array not present"),
    QT_TR_NOOP("Array load error"),
    QT_TR_NOOP("Recover ID failed"),
    QT_TR_NOOP("Swap error"),
    QT_TR_NOOP("Find error"),
    QT_TR_NOOP("Edit transaction already started"),
    QT_TR_NOOP("Edit transaction not started"),
    QT_TR_NOOP("Edit transaction calling transponders"),
    QT_TR_NOOP("ID allocation failed on add"),
    QT_TR_NOOP("Added object already exists"),
    QT_TR_NOOP("Sequence number mismatch on add"),
    QT_TR_NOOP("Removed invalid object"),
    QT_TR_NOOP("Sequence number mismatch on remove"),
    QT_TR_NOOP("Restored object has pending edits"),
    QT_TR_NOOP("Restored object already esixts"),
    QT_TR_NOOP("Restored invalid object"),
    QT_TR_NOOP("ID allocation failed on restore"),
    QT_TR_NOOP("Replaced object has pending edits"),
    QT_TR_NOOP("Replaced invalid object"),
    QT_TR_NOOP("Sequence number mismatch on replace"),
    QT_TR_NOOP("Directory number already used"),
    QT_TR_NOOP("Restored invalid object"),
    QT_TR_NOOP("Directory number already used"),
    QT_TR_NOOP("Directory number not used"),
    QT_TR_NOOP("Archive object not already present"),
};

} // namespace

QString errorText(int code)
{
    // Translated at each call so that a language installed after start-up is honoured.
    if (code < 0 || code >= int(std::size(errorTexts)))
        return QObject::tr("Unknown error");
    // The table's context is the namespace it is written in, where lupdate finds it.
    return QCoreApplication::translate("Archive", errorTexts[code]);
}

} // namespace Archive
