#pragma once

#include <QString>

// Content targets are the numbered outputs of a composition onto which show content is mapped:
// 0 to 7 are a composition's targets, 255 means all of them. Only the low 8 bits of an index
// count.

// "Primary", "Secondary", "Target 3" ... "Target 8", "All Content Targets", else "Unknown".
QString contentTargetName(int index);

// The ARGB colour a target is drawn in; 0 for an index without one.
quint32 contentTargetColour(int index);
