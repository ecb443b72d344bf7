/*
 * Detaches a dying listener from the channel it named, if any.
 */
#include "archive/transponder.h"

#include "archive/transponderchannel.h"

Transponder::Signal::~Signal() = default;

Transponder::~Transponder()
{
    if (m_channel)
        m_channel->detach(this);
}

void Transponder::receive(const Signal &)
{
}
