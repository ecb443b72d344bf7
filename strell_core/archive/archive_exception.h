#pragma once

#include <QString>

#include <stdexcept>

namespace Archive {

// The one exception of the object database: a numeric code from the error table and the
// object, array and database it concerns (-1 where one does not apply).
class archive_exception : public std::runtime_error
{
public:
    archive_exception(qint32 code, qint32 objectId = -1, qint32 arrayId = -1, qint32 databaseId = -1);

    qint32 code() const { return m_code; }
    qint32 objectId() const { return m_objectId; }
    qint32 arrayId() const { return m_arrayId; }
    qint32 databaseId() const { return m_databaseId; }

    // "Archive error %d (ObjId %u, ArrayId %u, dbId %u)"; the ids print unsigned.
    const char *what() const noexcept override;

private:
    qint32 m_code;
    qint32 m_databaseId;
    qint32 m_arrayId;
    qint32 m_objectId;
    char m_text[128];
};

// The user text of an error code, translated; "Unknown error" for a code outside the table.
QString errorText(int code);

} // namespace Archive
