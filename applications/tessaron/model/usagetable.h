#pragma once

#include "archive/objectbase.h"

namespace Vesk {

// Base of the derived tables of the transient usage_tracker array. They are never saved: load
// and save do nothing, and after a location opens rebuildUsageTables fills them. A rebuild that
// failed marks them, so that nothing hands out a number they could no longer keep unique.
class UsageTable : public Archive::ObjectBase
{
public:
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;

    bool isRebuildFailed() const { return m_rebuildFailed; }
    void setRebuildFailed(bool failed) { m_rebuildFailed = failed; }
    // Throws std::runtime_error when the rebuild failed.
    void requireBuilt() const;

private:
    bool m_rebuildFailed = false;
};

// A usage table that also hands out display numbers, from 1 on.
class NumberingUsageTable : public UsageTable
{
public:
    quint32 nextNumber() const { return m_nextNumber; }
    void setNextNumber(quint32 number) { m_nextNumber = number; }
    // Returns the next number and advances it; refuses (requireBuilt) after a failed rebuild.
    quint32 takeNumber();

private:
    quint32 m_nextNumber = 1;
};

} // namespace Vesk
