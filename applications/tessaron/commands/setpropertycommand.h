#pragma once

#include "commands/archivecommand.h"

#include "lx_objects/objectfolder.h"
#include "model/overrideproperties.h"
#include "model/panorama.h"
#include "model/playlist.h"
#include "model/schedule.h"
#include "model/scheduleviewstate.h"
#include "model/showdatabaselayout.h"

#include "archive/archive_exception.h"
#include "archive/editing.h"
#include "archive/objectaccess.h"
#include "utils/bitvector.h"

#include <QCoreApplication>

#include <map>

// The array that holds objects of each type with editable properties; the pointer only selects
// the overload and is never read.
inline Archive::ArrayId propertyArray(const Vesk::OverrideProperties *) { return Vesk::ShowArray::Misc; }
inline Archive::ArrayId propertyArray(const Vesk::Panorama *) { return Vesk::ShowArray::Panorama; }
inline Archive::ArrayId propertyArray(const ObjectFolder *) { return Vesk::ShowArray::ObjectFolder; }
inline Archive::ArrayId propertyArray(const Vesk::Playlist *) { return Vesk::ShowArray::Playlist; }
inline Archive::ArrayId propertyArray(const Vesk::Schedule *) { return Vesk::ShowArray::Schedule; }
inline Archive::ArrayId propertyArray(const Vesk::ScheduleViewState *) { return Vesk::ShowArray::UserInterfaceState; }

// Gives one property of stored objects of type T a new value. Only objects whose value differs
// are recorded; each step exchanges the recorded values with the stored ones, so one body is
// both redo and undo. Mergeable edits of the same property of the same objects with the same
// key merge, and one undo returns the objects to their values before the series.
template <typename T, typename V, typename Arg = V>
class SetPropertyCommand : public ArchiveCommand
{
public:
    using Getter = V (*)(const T *);
    using Setter = void (*)(T *, Arg);
    using ArrayOf = Archive::ArrayId (*)(const T *);

    SetPropertyCommand(Archive::ObjectId objectId, Arg value, Getter getter, Setter setter, const QString &text,
                       ArrayOf array, bool mergeable, qint32 mergeKey, QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent), m_getter(getter), m_setter(setter), m_array(array),
          m_mergeable(mergeable), m_mergeKey(mergeKey)
    {
        record(objectId, value);
    }

    SetPropertyCommand(const bitvector &objectIds, Arg value, Getter getter, Setter setter, const QString &text,
                       ArrayOf array, bool mergeable, qint32 mergeKey, QUndoCommand *parent = nullptr)
        : ArchiveCommand(text, parent), m_getter(getter), m_setter(setter), m_array(array),
          m_mergeable(mergeable), m_mergeKey(mergeKey)
    {
        for (auto bit = objectIds.find_first(); bit != bitvector::npos; bit = objectIds.find_next(bit))
            record(Archive::ObjectId(bit), value);
    }

    bool canExecute() const override { return !m_values.empty(); }

    int id() const override
    {
        static const int mergeId = drawMergeId();
        return mergeId;
    }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *set = dynamic_cast<const SetPropertyCommand *>(other);
        if (!set || set->id() != id() || !m_mergeable || !set->m_mergeable || set->m_getter != m_getter
            || set->m_mergeKey != m_mergeKey)
            return false;
        return std::equal(m_values.begin(), m_values.end(), set->m_values.begin(), set->m_values.end(),
                          [](const auto &a, const auto &b) { return a.first == b.first; });
    }

    // The recorded objects, in ascending id order.
    std::vector<Archive::ObjectId> objectIds() const
    {
        std::vector<Archive::ObjectId> ids;
        for (const auto &entry : m_values)
            ids.push_back(entry.first);
        return ids;
    }

protected:
    void doRedo() override { exchange(); }
    void doUndo() override { exchange(); }

private:
    void record(Archive::ObjectId objectId, Arg value)
    {
        const Archive::ObjectPtr<T> object = Archive::findObject(m_array(nullptr), objectId, 0);
        if (object && !(m_getter(object.get()) == value))
            m_values.emplace(objectId, V(value));
    }

    void exchange()
    {
        const Archive::ArrayId array = m_array(nullptr);
        for (auto &[objectId, value] : m_values) {
            const Archive::ObjectPtr<T> object = Archive::editObject(array, objectId, 0);
            if (!object)
                throw Archive::archive_exception(FindError, qint32(objectId), qint32(array), 0);
            V current = m_getter(object.get());
            m_setter(object.get(), value);
            value = std::move(current);
        }
    }

    static constexpr int FindError = 12;

    std::map<Archive::ObjectId, V> m_values;
    Getter m_getter;
    Setter m_setter;
    ArrayOf m_array;
    bool m_mergeable;
    qint32 m_mergeKey;
};

// Keeps the value argument of the creation functions out of deduction: the setter alone fixes Arg.
template <typename Arg>
struct PropertyArgument
{
    using Type = Arg;
};

// The main-stack property command of T, with T's array. The text goes through the translation
// layer under "SetProperty".
template <typename T, typename V, typename Arg, typename Ids>
SetPropertyCommand<T, V, Arg> *makeSetPropertyCommand(const Ids &objectIds, typename PropertyArgument<Arg>::Type value, V (*getter)(const T *),
                                                      void (*setter)(T *, Arg), const char *text, bool mergeable,
                                                      qint32 mergeKey = -1, QUndoCommand *parent = nullptr)
{
    return new SetPropertyCommand<T, V, Arg>(objectIds, value, getter, setter,
                                             QCoreApplication::translate("SetProperty", text),
                                             static_cast<Archive::ArrayId (*)(const T *)>(&propertyArray),
                                             mergeable, mergeKey, parent);
}
