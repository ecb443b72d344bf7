#pragma once

class QAbstractScrollArea;

// Draws the keyboard focus over a frameless scroll area (a list, a tree, a canvas), which has no
// frame of its own to show it on: a border inside its viewport while it has the focus and the
// keyboard brought it there, as the toolkit's controls mark theirs. The mark lives as long as the
// view. GUI thread only.
void showFocusMark(QAbstractScrollArea *view);
