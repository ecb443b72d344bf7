#pragma once

#include <QString>

// Opens the desktop's file manager with the file selected (its folder when the file manager
// cannot select). Returns false when nothing could be opened.
bool showInExplorer(const QString &path);
