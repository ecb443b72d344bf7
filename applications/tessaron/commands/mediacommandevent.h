#pragma once

#include "utils/bitvector.h"

#include <QEvent>

namespace VeskOperations {

// Posted to the application by a media clip or folder command on its first successful
// execution, with the clips it changed (possibly none); an open edit dialog mirrors the step
// on its own stack.
class MediaCommandEvent : public QEvent
{
public:
    explicit MediaCommandEvent(bitvector mediaClipIds);
    ~MediaCommandEvent() override;

    // Registered once per run, on first use.
    static QEvent::Type eventType();

    const bitvector &mediaClipIds() const { return m_mediaClipIds; }

private:
    bitvector m_mediaClipIds;
};

} // namespace VeskOperations
