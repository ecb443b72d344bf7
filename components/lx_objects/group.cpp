/*
 * Holds a named, ordered list of fixture or group keys together with a model key, and converts the
 * older member layout while loading.
 */
#include "lx_objects/group.h"

#include "lx_objects/recordstreaming.h"

#include <algorithm>

namespace {
constexpr quint8 ParameterKind = 7;
} // namespace

quint32 Group::typeId() const
{
    return TypeCode;
}

Group *Group::clone() const
{
    return new Group(*this);
}

void Group::setName(const QString &newName)
{
    name = newName;
    // Applies to names set here; load() stores the name as read.
    name.remove(QLatin1Char('\n'));
}

bool Group::insertMember(const FixOrGroupKey &key, int index)
{
    // With three members, index 1 inserts before the second, while -1 or 3 appends.
    if (index < 0 || size_t(index) >= members.size())
        members.push_back(key);
    else
        members.insert(members.begin() + index, key);
    return true;
}

// Removes only the first equal key and returns its old position, or -1 if there is none.
int Group::removeMember(const FixOrGroupKey &key)
{
    const auto it = std::find(members.begin(), members.end(), key);
    if (it == members.end())
        return -1;
    const int position = int(it - members.begin());
    members.erase(it);
    return position;
}

void Group::load(InStream &in)
{
    in >> groupValue >> name;
    readEmbeddedFixtureModelKey(in, modelKey);
    Archive::readElement(in, members);
    if (in.version() < 37) {
        // Kind 7 kept its two parameter bytes at 3 and 4 then.
        for (FixOrGroupKey &member : members) {
            if (member.bytes[0] != ParameterKind)
                continue;
            // Bytes 7, 0, 0, 5, 9 become 7, 5, 9, 0, 0.
            member.bytes[1] = member.bytes[3];
            member.bytes[2] = member.bytes[4];
            member.bytes[3] = 0;
            member.bytes[4] = 0;
        }
    }
}

void Group::save(OutStream &out)
{
    out << groupValue << name;
    writeEmbeddedFixtureModelKey(out, modelKey);
    Archive::writeElement(out, members);
}
