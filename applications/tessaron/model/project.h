#pragma once

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

#include <map>
#include <utility>

namespace Vesk {

// The location's reference to one imported controller project: the project file (a resource of
// the location's store, and the path it was last imported or located from), the project's uuid
// and revision from its header, and what the location keeps about it: a snapshot of the
// sequence numbers of the project's objects at import, and the address text of each controller
// per project replication.
class Project : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 350;

    // array id -> object id -> sequence number
    using Snapshot = std::map<quint32, std::map<quint32, quint32>>;
    // (controller id, replication id) -> address text
    using ControllerTexts = std::map<std::pair<quint32, quint32>, QString>;

    Project();
    ~Project() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    Project *clone() const override;

    const QUuid &resourceUuid() const { return m_resourceUuid; }
    void setResourceUuid(const QUuid &uuid) { m_resourceUuid = uuid; }
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    const QUuid &projectUuid() const { return m_projectUuid; }
    void setProjectUuid(const QUuid &uuid) { m_projectUuid = uuid; }
    quint32 revision() const { return m_revision; }
    void setRevision(quint32 revision) { m_revision = revision; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const Snapshot &snapshot() const { return m_snapshot; }
    void setSnapshot(const Snapshot &snapshot) { m_snapshot = snapshot; }
    const ControllerTexts &controllerTexts() const { return m_controllerTexts; }
    void setControllerTexts(const ControllerTexts &texts) { m_controllerTexts = texts; }

    // Empty when the pair has none.
    QString controllerText(quint32 controllerId, quint32 replicationId) const;
    // Inserts the pair or replaces its text.
    void setControllerText(quint32 controllerId, quint32 replicationId, const QString &text);

private:
    QUuid m_resourceUuid;
    QString m_path;
    QUuid m_projectUuid;
    quint32 m_revision = 0;
    QString m_name;
    Snapshot m_snapshot;
    ControllerTexts m_controllerTexts;
};

} // namespace Vesk
