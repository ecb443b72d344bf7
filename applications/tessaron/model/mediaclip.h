#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

// One entry of the location's media library: a name, a display number, and the media file as
// a resource of the location's resource store with the path the user chose it from.
class MediaClip : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 180;

    MediaClip();
    ~MediaClip() override;

    // Reads every older layout; what older files kept beside the file is read and dropped.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    MediaClip *clone() const override;

    const QString &name() const { return m_name; }
    // Line feeds become spaces: a clip's name is one line.
    void setName(const QString &name);
    quint32 number() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    const QUuid &resourceUuid() const { return m_resourceUuid; }
    void setResourceUuid(const QUuid &uuid) { m_resourceUuid = uuid; }
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

private:
    QString m_name;
    quint32 m_number = 0;
    QUuid m_resourceUuid;
    QString m_path;
};
