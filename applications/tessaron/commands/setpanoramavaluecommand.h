#pragma once

#include "commands/archivecommand.h"
#include "commands/panoramaoperations.h"
#include "model/panorama.h"
#include "model/showdatabaselayout.h"

#include "archive/objectaccess.h"
#include "utils/bitvector.h"

#include <QCoreApplication>

#include <algorithm>
#include <map>

// Gives one stored property of the selected panoramas a new value. Property describes it:
//   using Value;                                   the value kept per panorama
//   static const char *text();                     the undo text (translated here)
//   static constexpr bool mergeable;               whether repeated edits merge
//   static Value get(const Vesk::Panorama &);
//   static void set(Vesk::Panorama &, const Value &);
//   static bool records(const Vesk::Panorama &, const Value &wanted);  whether to record it
// Each step exchanges the recorded values with the stored ones, so one body is redo and undo.
// Every instantiation is its own class: a mergeable one draws its own merge id, and merges the
// next edit of the same panoramas into one undo step.
template <typename Property>
class SetPanoramaValueCommand : public ArchiveCommand
{
public:
    using Value = typename Property::Value;

    SetPanoramaValueCommand(const bitvector &selection, const Value &value, QUndoCommand *parent = nullptr)
        : ArchiveCommand(QCoreApplication::translate("PanoramaCommands", Property::text()), parent)
    {
        for (auto bit = selection.find_first(); bit != bitvector::npos; bit = selection.find_next(bit)) {
            const Archive::ObjectPtr<Vesk::Panorama> panorama =
                Archive::findObject(Vesk::ShowArray::Panorama, Archive::ObjectId(bit), 0);
            if (panorama && Property::records(*panorama, value))
                m_values.emplace(Archive::ObjectId(bit), value);
        }
    }

    bool canExecute() const override { return !m_values.empty(); }

    int id() const override
    {
        if (!Property::mergeable)
            return -1;
        static const int mergeId = drawMergeId();
        return mergeId;
    }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *set = dynamic_cast<const SetPanoramaValueCommand *>(other);
        if (!Property::mergeable || !set)
            return false;
        return std::equal(m_values.begin(), m_values.end(), set->m_values.begin(), set->m_values.end(),
                          [](const auto &a, const auto &b) { return a.first == b.first; });
    }

protected:
    void doRedo() override { exchange(); }
    void doUndo() override { exchange(); }

private:
    void exchange()
    {
        for (auto &[panoramaId, value] : m_values) {
            Vesk::Panorama &panorama = PanoramaOperations::editPanorama(panoramaId);
            Value current = Property::get(panorama);
            Property::set(panorama, value);
            value = std::move(current);
        }
    }

    std::map<Archive::ObjectId, Value> m_values;
};

// The common case: a plain field recorded when its value differs.
template <typename V, V (Vesk::Panorama::*Getter)() const, void (Vesk::Panorama::*Setter)(V)>
struct PanoramaField
{
    using Value = V;
    static Value get(const Vesk::Panorama &panorama) { return (panorama.*Getter)(); }
    static void set(Vesk::Panorama &panorama, const Value &value) { (panorama.*Setter)(value); }
    static bool records(const Vesk::Panorama &panorama, const Value &wanted) { return get(panorama) != wanted; }
};
