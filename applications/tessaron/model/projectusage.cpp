/*
 * Keeps two one-to-one tables, project to database number and key to address, each as a pair of
 * mirrored maps so that it can be searched from either side. Adding checks both maps and does
 * nothing if either side is taken; erasing uses the value found in one map to erase from the
 * other.
 */
#include "model/projectusage.h"

namespace Vesk {

ProjectUsage *ProjectUsage::clone() const
{
    return new ProjectUsage(*this);
}

void ProjectUsage::addProject(qint32 projectId, qint32 databaseNumber)
{
    // With project 4 entered under number 7, both (4, 9) and (5, 7) are ignored. A project
    // reopened under another number must first be removed.
    if (m_databaseOfProject.count(projectId) || m_projectOfDatabase.count(databaseNumber))
        return;
    m_databaseOfProject.emplace(projectId, databaseNumber);
    m_projectOfDatabase.emplace(databaseNumber, projectId);
}

void ProjectUsage::removeProject(qint32 projectId)
{
    const auto it = m_databaseOfProject.find(projectId);
    if (it == m_databaseOfProject.end())
        return;
    // The mirror entry goes first, because the iterator that supplies its key is invalid once
    // erased.
    m_projectOfDatabase.erase(it->second);
    m_databaseOfProject.erase(it);
}

qint32 ProjectUsage::projectForDatabase(qint32 databaseNumber) const
{
    const auto it = m_projectOfDatabase.find(databaseNumber);
    return it == m_projectOfDatabase.end() ? -1 : it->second;
}

void ProjectUsage::registerAddress(const AddressKey &key, const QString &address)
{
    if (address.isEmpty() || m_addressOfKey.count(key) || m_keyOfAddress.count(address))
        return;
    m_addressOfKey.emplace(key, address);
    m_keyOfAddress.emplace(address, key);
}

void ProjectUsage::unregisterAddress(const QString &address)
{
    const auto it = m_keyOfAddress.find(address);
    if (it == m_keyOfAddress.end())
        return;
    m_addressOfKey.erase(it->second);
    m_keyOfAddress.erase(it);
}

void ProjectUsage::unregisterAddressesOf(qint32 projectId)
{
    // Tuples sort by project id first and the other two parts are unsigned, so (3, 0, 0) is the
    // lowest possible key of project 3 and its keys form one unbroken run.
    const auto first = m_addressOfKey.lower_bound(AddressKey(projectId, 0, 0));
    auto last = first;
    for (; last != m_addressOfKey.end() && std::get<0>(last->first) == projectId; ++last)
        m_keyOfAddress.erase(last->second);
    m_addressOfKey.erase(first, last);
}

bool ProjectUsage::isAddressRegistered(const QString &address) const
{
    return !address.isEmpty() && m_keyOfAddress.count(address) != 0;
}

std::set<QString> ProjectUsage::addresses() const
{
    std::set<QString> result;
    for (const auto &entry : m_keyOfAddress)
        result.insert(entry.first);
    return result;
}

} // namespace Vesk
