#pragma once

// Gives the touch-panel interface records their factories in the registry; safe to call more
// than once, from any thread.
void registerInterfaceClasses();
