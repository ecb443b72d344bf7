#pragma once

// The fixed skin schemas of buttons, sliders, colour pickers, keypads, labels and clocks.
namespace SkinSchemas {

// Builds and registers the six, in kind order; they live until the program ends.
void buildAll();

} // namespace SkinSchemas
