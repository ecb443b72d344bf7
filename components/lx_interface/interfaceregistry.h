#pragma once

// Gives the touch-panel interface records their factories in the registry and the upgrade of
// imported projects its interface steps; safe to call more than once, from any thread.
void registerInterfaceClasses();
