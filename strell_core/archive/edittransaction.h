#pragma once

namespace Archive {

// A scoped edit context: the constructor opens the calling thread's context on the database
// (0: the default), commit() commits it, and leaving the scope without a commit aborts it.
class EditTransaction
{
public:
    explicit EditTransaction(int databaseId = 0);
    ~EditTransaction();
    EditTransaction(const EditTransaction &) = delete;
    EditTransaction &operator=(const EditTransaction &) = delete;

    void commit();
    bool isCommitted() const { return m_committed; }
    int databaseId() const { return m_databaseId; }

private:
    bool m_committed = false;
    int m_databaseId;
};

} // namespace Archive
