#pragma once

#include "model/usagetable.h"

#include <QString>

#include <map>
#include <set>
#include <tuple>

namespace Vesk {

// Fixed usage table 5: which imported project is open under which database number, and which
// controller addresses are taken. Both columns of the project table are unique; an address is
// unique across the whole location, as is its key (project id, controller id, replication id).
class ProjectUsage : public UsageTable
{
public:
    using AddressKey = std::tuple<qint32, quint32, quint32>;

    ProjectUsage *clone() const override;

    // Ignored when the project id or the database number is already entered.
    void addProject(qint32 projectId, qint32 databaseNumber);
    void removeProject(qint32 projectId);
    // -1 when no project was entered with the number.
    qint32 projectForDatabase(qint32 databaseNumber) const;

    // Ignored for an empty address, or when the key or the address is taken.
    void registerAddress(const AddressKey &key, const QString &address);
    // Erases the address's entry; nothing for an empty address.
    void unregisterAddress(const QString &address);
    // Erases the addresses registered under the project's keys, and no other project's.
    void unregisterAddressesOf(qint32 projectId);
    bool isAddressRegistered(const QString &address) const;
    std::set<QString> addresses() const;

private:
    std::map<qint32, qint32> m_databaseOfProject;
    std::map<qint32, qint32> m_projectOfDatabase;
    std::map<AddressKey, QString> m_addressOfKey;
    std::map<QString, AddressKey> m_keyOfAddress;
};

} // namespace Vesk
