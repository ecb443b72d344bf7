#pragma once

#include "commands/archivecommand.h"
#include "commands/dialogcommand.h"
#include "commands/dialogundocontroller.h"
#include "commands/setpropertycommand.h"
#include "model/playlist.h"
#include "model/schedule.h"
#include "model/showdatabaselayout.h"

#include <QCoreApplication>

// The working copy of T that an editor dialog holds, or null.
inline Vesk::Playlist *workingCopy(const DialogUndoController *controller, const Vesk::Playlist *)
{
    return controller->editedPlaylist();
}
inline Vesk::Schedule *workingCopy(const DialogUndoController *controller, const Vesk::Schedule *)
{
    return controller->editedSchedule();
}
inline Archive::ArrayId workingCopyArray(const Vesk::Playlist *) { return Vesk::ShowArray::Playlist; }
inline Archive::ArrayId workingCopyArray(const Vesk::Schedule *) { return Vesk::ShowArray::Schedule; }

// Gives one property of an editor dialog's working copy a new value, by exchange like
// SetPropertyCommand. Not executable when the copy already has the value. Its merge identifier
// comes from the same counter as the main-stack commands', so the two never share one.
template <typename T, typename V, typename Arg = V>
class SetPropertyDialogCommand : public DialogCommand
{
public:
    using Getter = V (*)(const T *);
    using Setter = void (*)(T *, Arg);

    // The controller must hold a working copy of T.
    SetPropertyDialogCommand(DialogUndoController *controller, Arg value, Getter getter, Setter setter,
                             const QString &text, bool mergeable)
        : DialogCommand(controller, workingCopyArray(static_cast<const T *>(nullptr)), text),
          m_changed(!(getter(copy()) == value)), m_value(value), m_getter(getter), m_setter(setter),
          m_mergeable(mergeable)
    {
    }

    bool canExecute() const override { return m_changed; }

    int id() const override
    {
        static const int mergeId = ArchiveCommand::drawMergeId();
        return mergeId;
    }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *set = dynamic_cast<const SetPropertyDialogCommand *>(other);
        return set && set->id() == id() && m_mergeable && set->m_mergeable && set->m_getter == m_getter;
    }

protected:
    void doRedo() override { exchange(); }
    void doUndo() override { exchange(); }

private:
    T *copy() const { return workingCopy(controller(), static_cast<const T *>(nullptr)); }

    void exchange()
    {
        T *object = copy();
        V current = m_getter(object);
        m_setter(object, m_value);
        m_value = std::move(current);
    }

    bool m_changed;
    V m_value;
    Getter m_getter;
    Setter m_setter;
    bool m_mergeable;
};

// The dialog property command of T; the text goes through the translation layer under "SetProperty".
template <typename T, typename V, typename Arg>
SetPropertyDialogCommand<T, V, Arg> *makeSetPropertyDialogCommand(DialogUndoController *controller, typename PropertyArgument<Arg>::Type value,
                                                                  V (*getter)(const T *), void (*setter)(T *, Arg),
                                                                  const char *text, bool mergeable)
{
    return new SetPropertyDialogCommand<T, V, Arg>(controller, value, getter, setter,
                                                   QCoreApplication::translate("SetProperty", text), mergeable);
}
