/*
 * Reads and writes the key's three ids, in an order that load() and save() must share.
 */
#include "model/mediaresourcekey.h"

#include "streams/instream.h"
#include "streams/outstream.h"

namespace Vesk {

void MediaResourceKey::load(InStream &stream)
{
    stream >> playlistId >> actionId >> contentInstanceId;
}

void MediaResourceKey::save(OutStream &stream)
{
    stream << playlistId << actionId << contentInstanceId;
}

} // namespace Vesk
