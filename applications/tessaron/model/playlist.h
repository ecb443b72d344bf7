#pragma once

#include "model/playaction.h"

#include "archive/objectbase.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <vector>

namespace Vesk {

class PlaylistVisitor;

// What a controller plays: play actions in up to three sections, a start section played once,
// a main section that may loop, and an end section played when the playlist stops.
//
// The actions live in slots; an action's id is its slot index, and a free slot is a free id
// that the next insertion takes. The order lists the ids in playing order: the start section,
// then the main section, then the end section; startCount is where the main section begins and
// endStart where the end section begins. While the loop is on, the id at endStart - 1 is the
// closing jump, whose target is startCount: it belongs to the main section's range but is not
// counted as one of its actions.
//
// Edits (insertAction, removeAction, moveAction, replaceAction and the section switches) work on
// a writable copy inside an edit context; copying a playlist clones every action, so a copy and
// its source never share one. Other code walks a section with accept() and a PlaylistVisitor.
class Playlist : public Archive::ObjectBase
{
public:
    static constexpr quint32 TypeCode = 355;

    enum Priority : qint8 { BelowNormal = -1, Normal = 0, AboveNormal = 1 };
    // Action sections; All (-1) is the whole order.
    enum Section : qint32 { All = -1, Main = 0, Start = 1, End = 2 };
    enum Flag : quint32 {
        StartSectionFlag = 0x1,
        EndSectionFlag = 0x2,
        LoopFlag = 0x4,
        ShownOnOverrideFlag = 0x8,
    };

    Playlist();
    Playlist(const Playlist &other);
    Playlist &operator=(const Playlist &other);
    ~Playlist() override;

    // Files written by this system always keep the section bounds and the order consistent;
    // a stream where they are not is damaged.
    void load(InStream &stream) override;
    void save(OutStream &stream) override;
    quint32 typeId() const override;
    Playlist *clone() const override;

    quint32 number() const { return m_number; }
    void setNumber(quint32 number) { m_number = number; }
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    Priority priority() const { return m_priority; }
    void setPriority(Priority priority) { m_priority = priority; }
    Archive::ObjectId panoramaId() const { return m_panoramaId; }
    void setPanoramaId(Archive::ObjectId id) { m_panoramaId = id; }
    quint8 colour() const { return m_colour; }
    void setColour(quint8 colour) { m_colour = colour; }
    quint32 flags() const { return m_flags; }
    qint32 fade() const { return m_fade; }
    void setFade(qint32 milliseconds) { m_fade = milliseconds; }
    quint32 buttonBackgroundColour() const { return m_buttonBackgroundColour; }
    void setButtonBackgroundColour(quint32 argb) { m_buttonBackgroundColour = argb; }
    const QString &buttonImagePath() const { return m_buttonImagePath; }
    void setButtonImagePath(const QString &path) { m_buttonImagePath = path; }
    const QUuid &buttonImageResource() const { return m_buttonImageResource; }
    void setButtonImageResource(const QUuid &uuid) { m_buttonImageResource = uuid; }
    quint32 buttonTextColour() const { return m_buttonTextColour; }
    void setButtonTextColour(quint32 argb) { m_buttonTextColour = argb; }

    const std::vector<quint32> &order() const { return m_order; }
    quint32 startCount() const { return m_startCount; }
    quint32 endStart() const { return m_endStart; }
    int slotCount() const { return int(m_actions.size()); }
    bool isLooping() const { return (m_flags & LoopFlag) != 0; }
    bool isShownOnOverride() const { return (m_flags & ShownOnOverrideFlag) != 0; }

    // The number of actions of a section (main without the closing jump); 0 for an unknown one.
    qint32 actionCount(qint32 section) const;
    // The ids of a section in order (main without the closing jump; All the whole order).
    std::vector<quint32> actionIds(qint32 section) const;
    // Null for a free slot; throws std::runtime_error "actionId out of range" for an id at or
    // beyond the number of slots.
    PlayActionPtr action(quint32 id) const;
    bool hasAction(quint32 id) const;
    // Visits the actions of Main (closing jump included), Start or End in order; other sections
    // visit nothing.
    void accept(qint32 section, PlaylistVisitor &visitor) const;
    // Main always; Start and End while their flag is set.
    bool isSectionEnabled(qint32 section) const;

    // Stores a clone of action in the first free slot (or a new one) and lists it at position
    // within the section (clamped, so -1 appends). Returns the position used within the section;
    // -1 for an unknown section, which changes nothing.
    qint32 insertAction(const PlayAction &action, qint32 section, quint32 position);
    // Takes the id out of the order and frees its slot; false when the id is not in the order.
    bool removeAction(quint32 id);
    // Moves an action within the section that holds it to min(count - 1, position).
    bool moveAction(quint32 id, qint32 section, quint32 position);
    // The slot takes a clone of action (a free slot becomes occupied without entering the order);
    // false for an id beyond the slots.
    bool replaceAction(quint32 id, const PlayAction &action);
    // Start and End only; true when the flag changed. Disabling refuses while the section
    // holds actions.
    bool enableSection(qint32 section);
    bool disableSection(qint32 section);
    // The name, or "Playlist %1" with the number when the name is empty.
    QString displayName() const;
    // The main section's playing time in whole seconds (truncated): every delay, every media
    // clip's duration (clipDuration, in milliseconds) with twice the fade, and one more fade.
    qint32 length(const std::function<qint64(quint32 clipId)> &clipDuration) const;

    // Adds or removes the closing jump of the main section.
    void setLoop(bool on);
    // Returns the previous state.
    bool setShownOnOverride(bool shown);

private:
    // Where the section begins in the order; -1 for an unknown section.
    qint64 sectionOffset(qint32 section) const;
    // Points the closing jump at the main section's first action, while the loop is on.
    void retargetClosingJump();

    quint32 m_number = 0;
    QString m_name;
    Priority m_priority = Normal;
    Archive::ObjectId m_panoramaId = Archive::NoObject;
    quint8 m_colour = 0;
    quint32 m_flags = 0;
    qint32 m_fade = 2000;
    std::vector<PlayActionPtr> m_actions;
    std::vector<quint32> m_order;
    quint32 m_startCount = 0;
    quint32 m_endStart = 0;
    quint32 m_buttonBackgroundColour = 0xffffffff;
    QString m_buttonImagePath;
    QUuid m_buttonImageResource;
    quint32 m_buttonTextColour = 0xff000000;
};

} // namespace Vesk
