#pragma once

#include "commands/archivecommand.h"

#include "archive/archive_exception.h"
#include "archive/databases.h"
#include "archive/directorybase.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"

#include <QCoreApplication>

#include <cmath>
#include <iterator>
#include <limits>
#include <map>

// Moves one entry of a stored directory before or after another (or to the end, target -1) by
// giving it a key between its new neighbours, so that only the moved entry changes. When the
// halving runs out of precision the first redo renumbers the whole directory once; undo and
// redo replay that renumbering, so every entry gets back exactly the keys it had. Never merges.
template <typename DirectoryType>
class MoveObjectInDirectoryCommand : public ArchiveCommand
{
public:
    MoveObjectInDirectoryCommand(Archive::ArrayId directoryArray, Archive::ObjectId directoryId,
                                 Archive::ArrayId movedArray, qint32 movedId, qint32 targetId, bool before,
                                 QUndoCommand *parent = nullptr)
        : ArchiveCommand(QCoreApplication::translate("MoveObjectInDirectoryCommand", "Move ")
                             + Archive::arrayName(movedArray, 0),
                         parent),
          m_directoryArray(qint32(directoryArray)), m_directoryId(qint32(directoryId)), m_movedId(movedId),
          m_targetId(targetId), m_before(before)
    {
    }

    // Computes the new key on the committed directory; false when nothing would move, the
    // moved entry is not listed or the target is missing.
    bool canExecute() const override
    {
        const Archive::ObjectPtr<DirectoryType> directory =
            Archive::findObject(Archive::ArrayId(m_directoryArray), Archive::ObjectId(m_directoryId), 0);
        if (!directory || m_movedId < 0 || !directory->containsId(Archive::ObjectId(m_movedId))
            || m_movedId == m_targetId)
            return false;
        if (!computeKey(*directory, false))
            return false;
        m_renumber = directory->containsKey(m_key);
        return true;
    }

    // The key the next step gives the moved entry.
    double key() const { return m_key; }
    bool renumbers() const { return m_renumber; }

protected:
    void doRedo() override
    {
        DirectoryType &directory = edit();
        if (m_renumber) {
            if (state() == NeverExecuted) {
                renumber(directory);
                computeKey(directory, true);
            } else {
                for (const auto &[from, to] : m_renumbering)
                    directory.move(from, to, 0);
            }
        }
        moveEntry(directory);
    }

    void doUndo() override
    {
        DirectoryType &directory = edit();
        moveEntry(directory);
        if (m_renumber) {
            for (const auto &[from, to] : m_renumbering)
                directory.move(to, from, 0);
        }
    }

private:
    static constexpr int FindError = 12;

    DirectoryType &edit()
    {
        const Archive::ObjectPtr<DirectoryType> directory =
            Archive::editObject(Archive::ArrayId(m_directoryArray), Archive::ObjectId(m_directoryId), 0);
        if (!directory)
            throw Archive::archive_exception(FindError, m_directoryId, m_directoryArray, 0);
        return *directory;
    }

    // The id an entry stands for, -1 when its object is gone.
    static qint32 objectOf(typename DirectoryBase::KeyMap::const_iterator entry, bool inContext)
    {
        const Archive::ArrayId array = DirectoryType::arrayId;
        const Archive::ObjectPtr<> object = inContext ? Archive::findObjectInContext(array, entry->second, 0)
                                                      : Archive::findObject(array, entry->second, 0);
        return object ? qint32(entry->second) : -1;
    }

    bool computeKey(const DirectoryType &directory, bool inContext) const
    {
        const DirectoryBase::KeyMap &keys = directory.keyMap();
        if (m_targetId == -1) {
            if (keys.empty()) {
                m_key = std::numeric_limits<double>::infinity();
                return true;
            }
            const auto last = std::prev(keys.end());
            if (objectOf(last, inContext) == m_movedId)
                return false;
            m_key = last->first + 1.0;
            return true;
        }
        double d = 0;
        if (!directory.keyOf(Archive::ObjectId(m_targetId), &d))
            return false;
        const auto target = keys.find(d);
        if (m_before) {
            if (target == keys.begin()) {
                m_key = d - 1.0;
                return true;
            }
            const auto previous = std::prev(target);
            if (objectOf(previous, inContext) == m_movedId)
                return false;
            m_key = previous->first + (d - previous->first) * 0.5;
            return true;
        }
        const auto next = std::next(target);
        if (next == keys.end()) {
            m_key = d + 1.0;
            return true;
        }
        if (objectOf(next, inContext) == m_movedId)
            return false;
        m_key = d + (next->first - d) * 0.5;
        return true;
    }

    // Whole keys above every key in use, in the same order; kept for undo and redo.
    void renumber(DirectoryType &directory)
    {
        m_renumbering.clear();
        double last = 0;
        if (!directory.lastKey(&last))
            return;
        double k = std::floor(last + 1.0);
        for (const auto &entry : directory.keyMap()) {
            m_renumbering[entry.first] = k;
            k += 1.0;
        }
        for (const auto &[from, to] : m_renumbering)
            directory.move(from, to, 0);
    }

    // Exchanges the moved entry's key with the held one; a moved entry that is gone stays so.
    void moveEntry(DirectoryType &directory)
    {
        double current = 0;
        if (!directory.keyOf(Archive::ObjectId(m_movedId), &current))
            return;
        directory.move(current, m_key, 0);
        m_key = current;
    }

    qint32 m_directoryArray;
    qint32 m_directoryId;
    qint32 m_movedId;
    qint32 m_targetId;
    bool m_before;
    // Computed by canExecute, which the pushing rule asks once before the push.
    mutable double m_key = std::numeric_limits<double>::infinity();
    mutable bool m_renumber = false;
    std::map<double, double> m_renumbering;
};
