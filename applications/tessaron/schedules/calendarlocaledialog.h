#pragma once

// The "Set Calendar Locale..." dialog of the main menu: chooses the place (a city or typed
// coordinates) whose astronomical times the Schedule view previews. The place is the open
// location's schedule view state; accepting a different one is one undo step on the main stack,
// and the views lay their astronomical items out again when the change reaches them. Playback
// is not affected: controllers use the place of their own project. Runs modally over the active
// window; true when a step was pushed. Does nothing without an open location. The main menu
// disables its entry for Override users.
bool showCalendarLocaleDialog();
