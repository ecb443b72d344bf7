#pragma once

// How the live preview shows on the canvas; the preview controls choose it, the canvas draws it.
namespace PanoramaPreviewMode {
enum Mode {
    ItemsOnly = 0,    // the plan, with the frame only inside the content rectangles
    PanoramaOnly = 1, // the frame over the whole canvas
    Dual = 2,         // the frame over the canvas, dimmed outside the content
    Off = 3,          // item bodies drawn; a frame still held covers the canvas
};
}
