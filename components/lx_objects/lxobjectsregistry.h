#pragma once

// Gives the stored classes of imported projects their factories in the class registry. Called
// once at start-up, before any project is read; later calls do nothing.
//
// The records of this library are read at every format version a project was saved with and
// written in the current one; old forms the current records cannot hold wait in the carry-over
// tables for the upgrade. They are data only: trigger scripts, IO-module packages, timelines,
// looks, cues and effect tables are carried, loaded and upgraded here; nothing in this library
// runs or plays them.
void registerLxObjectClasses();
