#pragma once

// Gives the stored classes of imported projects their factories in the class registry. Called
// once at start-up, before any project is read; later calls do nothing.
void registerLxObjectClasses();
