#pragma once

#include "archive/objectbase.h"

#include <QUuid>

#include <array>

// The stored record of a frame array of an imported project (array 9 "frame_array"): the uuids
// under which its frame data is known and the object it is drawn for. The system loads, saves
// and copies these records with the project; only the upgrade changes them.
class FrameArray : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 167;
    static constexpr int UuidCount = 41;

    // Entry 0 gets a fresh uuid; the others are null.
    FrameArray();
    ~FrameArray() override;

    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    FrameArray *clone() const override;

    const std::array<QUuid, UuidCount> &uuids() const { return m_uuids; }
    void setUuid(int index, const QUuid &uuid) { m_uuids.at(size_t(index)) = uuid; }
    qint32 targetId() const { return m_targetId; }
    void setTargetId(qint32 id) { m_targetId = id; }

    // Gives the class its factory in the registry; called once at start-up.
    static void registerClass();

private:
    std::array<QUuid, UuidCount> m_uuids;
    qint32 m_targetId = -1;
};
