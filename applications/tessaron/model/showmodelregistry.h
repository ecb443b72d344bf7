#pragma once

namespace Vesk {

// Gives the stored classes of the show model (and those of imported projects it uses) their
// factories in the class registry. Called once at start-up; later calls do nothing.
void registerShowModelClasses();

} // namespace Vesk
