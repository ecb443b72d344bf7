#pragma once

class QObject;

// The tests that guard creation, run in a command's can-execute step before anything is made.
// Each answers whether the objects fit in the location (free = capacity - object count of the
// array); when they do not it has already shown a modal box with only an OK button through
// MessagePrompt. They change nothing. parent: the widget to show over (null: the active window).
namespace VeskOperations {

bool checkMediaCapacity(int count);
bool checkFolderCapacity(int count);
// A count of 0 or less fails silently; report false shows no box.
bool checkPlaylistCapacity(int count, bool report);
bool checkImportCapacity(int count, QObject *parent);
// Whether count more panoramas fit.
bool checkPanoramaCapacity(int count, QObject *parent);
// Whether count more panorama content instances fit.
bool checkContentInstanceCapacity(int count);
// Whether count more users fit.
bool checkUserCapacity(int count, QObject *parent);
// Whether one more schedule fits.
bool checkScheduleCapacity(QObject *parent);

} // namespace VeskOperations
